// t-code: uuencodes a file into the code file that the reply processor's
// attachment mode expects.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "attach/attachment_mode.h"
#include "platform/dos_drives.h"
#include "platform/host_path.h"

namespace {

constexpr const char* kUsage =
    R"(Usage: t-code E NAME

Uuencodes the file NAME into its code file: NAME up to and including its
first "." followed by "UUE", or NAME followed by ".UUE" when it has no "."
(REPORT.ZIP gives REPORT.UUE, DATA gives DATA.UUE). The code file is the
standard form that uudecode reads: a line "begin 644 " and the name without
its folder, lines of 45 bytes each, a line "`" and a line "end". An old code
file of that name is replaced.

Names may use "\" as separator and begin with a drive letter: one that
VELNOR2_DOSDRIVES maps ("C=~/.dosemu/drive_c;D=/mnt/d", as velnor2 hands it
on) stands for its folder, another is dropped. A name that does not exist as
written is looked for without regard to case.

Exit status: 0 done, 1 the file could not be read or the code file not
written, 2 wrong usage.
)";

constexpr std::size_t kLineBytes = 45;

char Code(unsigned value) {
  value &= 0x3F;
  return value == 0 ? '`' : static_cast<char>(' ' + value);
}

/// The uuencoded form of the bytes, lines ending in LF.
std::string Uuencode(std::string_view name, std::string_view data) {
  std::string out = "begin 644 " + std::string(name) + "\n";
  for (std::size_t at = 0; at < data.size(); at += kLineBytes) {
    std::string_view chunk = data.substr(at, kLineBytes);
    out.push_back(Code(static_cast<unsigned>(chunk.size())));
    for (std::size_t i = 0; i < chunk.size(); i += 3) {
      unsigned b[3] = {};
      for (std::size_t j = 0; j < 3 && i + j < chunk.size(); ++j)
        b[j] = static_cast<unsigned char>(chunk[i + j]);
      out.push_back(Code(b[0] >> 2));
      out.push_back(Code((b[0] << 4) | (b[1] >> 4)));
      out.push_back(Code((b[1] << 2) | (b[2] >> 6)));
      out.push_back(Code(b[2]));
    }
    out.push_back('\n');
  }
  out += "`\nend\n";
  return out;
}

int Fail(const std::string& file, const std::string& reason) {
  std::cerr << "t-code: " << file << ": " << reason << "\n";
  return 1;
}

/// Writes the code beside its name and renames it into place, so that an old
/// code file stays whole until the new one is complete (and a file can be
/// encoded onto its own name).
bool WriteReplacing(const std::string& path, const std::string& text, std::string& reason) {
  std::string temp = velnor::platform::DirectoryOf(path) + "/.t-code-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, 0666 & ~mask) == 0;
  for (std::size_t at = 0; ok && at < text.size();) {
    ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) at += static_cast<std::size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  if (!ok) reason = std::strerror(errno);
  if (close(fd) != 0 && ok) {
    ok = false;
    reason = std::strerror(errno);
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    reason = std::strerror(errno);
  }
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (argc != 3 || (std::string_view(argv[1]) != "E" && std::string_view(argv[1]) != "e")) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string name = argv[2];
  const std::string path = velnor::platform::CompanionHostPath(name);
  std::ifstream in(path, std::ios::binary);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(name, std::strerror(EISDIR));
  if (!in) return Fail(name, std::strerror(errno));
  std::string data;
  try {
    // A read error throws out of the iterator.
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return Fail(name, std::strerror(errno));
  }
  if (in.bad()) return Fail(name, std::strerror(errno));

  const std::string code = velnor::CodeFileName(name);
  std::size_t cut = name.find_last_of("\\/:");
  const std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
  std::cout << "T-CODE: encoding " << name << " into " << code << "\n";
  std::string reason;
  if (!WriteReplacing(velnor::platform::CompanionHostPath(code), Uuencode(base, data), reason))
    return Fail(code, reason);
  std::cout << name << ": " << data.size() << " bytes in "
            << (data.size() + kLineBytes - 1) / kLineBytes << " lines\n";
  return 0;
}
