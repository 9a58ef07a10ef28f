#include "platform/tty_key_stuffer.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace velnor::platform {

namespace {
constexpr std::size_t kKeyBufferSize = 15;
}

bool TtyKeyStuffer::StuffKeys(std::string_view text) {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  // The keys replace whatever was typed ahead, so the next program reads them
  // first.
  tcflush(fd, TCIFLUSH);
  bool placed = true;
  for (char c : text.substr(0, kKeyBufferSize)) {
    // Recent kernels refuse TIOCSTI (EIO or EPERM); the first key shows it.
    if (ioctl(fd, TIOCSTI, &c) != 0) {
      placed = false;
      break;
    }
  }
  close(fd);
  return placed;
}

}  // namespace velnor::platform
