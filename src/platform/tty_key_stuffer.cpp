#include "platform/tty_key_stuffer.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace velnor::platform {

bool TtyKeyStuffer::StuffKeys(std::string_view text) {
  if (text.empty()) return true;
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  // Probe with the first character: when the kernel refuses it (TIOCSTI is off
  // by default on recent kernels) nothing at all is placed.
  bool placed = true;
  for (char c : text) {
    if (ioctl(fd, TIOCSTI, &c) != 0) {
      placed = false;
      break;
    }
  }
  close(fd);
  return placed;
}

}  // namespace velnor::platform
