// t-code: uuencodes a file into the code file that the reply processor's
// attachment mode expects.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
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
file of that name is replaced, but never the file NAME itself (X.UUE would
be its own code file). NAME must be a regular file: a folder, a device or a
pipe is refused.

Names may use "\" as separator and begin with a drive letter: one that
VELNOR2_DOSDRIVES maps ("C=~/.dosemu/drive_c;D=/mnt/d", as velnor2 hands it
on) stands for its folder, another is dropped. A name that does not exist as
written is looked for without regard to case.

Exit status: 0 done, 1 the file was refused or could not be read, or the
code file could not be written, 2 wrong usage.
)";

// 45 bytes are 15 groups of three, which give 60 characters after the length character. That
// character is "M" for a full line, 32 + 45 = 77.
constexpr std::size_t kLineBytes = 45;

char Code(unsigned value) {
  // Only the low six bits count, so callers may pass values with higher bits still set.
  value &= 0x3F;
  // Zero becomes "`" instead of a space, which could get lost at the end of a line. Other values
  // run from "!" for 1 to "_" for 63.
  return value == 0 ? '`' : static_cast<char>(' ' + value);
}

/// The uuencoded form of the bytes, lines ending in LF.
std::string Uuencode(std::string_view name, std::string_view data) {
  std::string out = "begin 644 " + std::string(name) + "\n";
  // Empty data skips the loop and leaves only the begin line and the closing two.
  for (std::size_t at = 0; at < data.size(); at += kLineBytes) {
    std::string_view chunk = data.substr(at, kLineBytes);
    // The length counts real bytes, not characters, so a decoder can drop the padding of a short
    // last group.
    out.push_back(Code(static_cast<unsigned>(chunk.size())));
    for (std::size_t i = 0; i < chunk.size(); i += 3) {
      // Bytes missing from the last group stay zero, so four characters are always written.
      unsigned b[3] = {};
      for (std::size_t j = 0; j < 3 && i + j < chunk.size(); ++j)
        b[j] = static_cast<unsigned char>(chunk[i + j]);
      // Three bytes are cut into four six-bit values. "Cat" is 67, 97, 116, which gives 16, 54, 5
      // and 52, written as "0V%T".
      out.push_back(Code(b[0] >> 2));
      out.push_back(Code((b[0] << 4) | (b[1] >> 4)));
      out.push_back(Code((b[1] << 2) | (b[2] >> 6)));
      out.push_back(Code(b[2]));
    }
    out.push_back('\n');
  }
  // The "`" is a line of length zero, which marks the end of the data.
  out += "`\nend\n";
  return out;
}

int Fail(const std::string& file, const std::string& reason) {
  std::cerr << "t-code: " << file << ": " << reason << "\n";
  return 1;
}

/// The whole of the file to encode, or a reason. It is opened without
/// waiting (a FIFO would wait for a writer) and must be a regular file: a
/// device or a pipe may never end.
bool ReadInput(const std::string& path, struct stat& st, std::string& data, std::string& reason) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  // Asks about the open descriptor, not the path, so the answer holds for the very file that is
  // read. The caller later uses `st` to recognise that file under another name.
  bool ok = fstat(fd, &st) == 0;
  if (!ok)
    reason = std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
  // For a file of the wrong kind fstat has succeeded and only `reason` is set, so both are needed
  // here.
  ok = ok && reason.empty();
  char buf[1 << 16];
  while (ok) {
    ssize_t n = read(fd, buf, sizeof buf);
    // A read broken off by a signal has not failed and is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) reason = std::strerror(errno);
      // Zero is the end of the file, and a negative result is an error. After an error `data` may
      // hold part of the file, so it must not be used.
      ok = n == 0;
      break;
    }
    data.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return ok;
}

/// Whether the name leads to the file described by `st`.
bool IsFile(const std::string& path, const struct stat& st) {
  struct stat other {};
  return stat(path.c_str(), &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino;
}

/// Writes the code beside its name and renames it into place, so that an old
/// code file stays whole until the new one is complete.
bool WriteReplacing(const std::string& path, const std::string& text, std::string& reason) {
  // The temporary file lies in the same folder because rename cannot move a file to another file
  // system. mkstemp writes the real name into `temp`.
  std::string temp = velnor::platform::DirectoryOf(path) + "/.t-code-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  // The mask can only be read by setting it, so it is put back at once.
  mode_t mask = umask(0);
  umask(mask);
  // mkstemp makes the file private to its owner. This gives it the rights of a normally created
  // file, 0644 with a mask of 022.
  bool ok = fchmod(fd, 0666 & ~mask) == 0;
  for (std::size_t at = 0; ok && at < text.size();) {
    ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    // write may take less than it was given, so the next round goes on from where it stopped.
    if (ok) at += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  ok = ok && fsync(fd) == 0;
  // Kept before close, which may change errno.
  if (!ok) reason = std::strerror(errno);
  // close can report a late write error. It counts as a failure, but does not replace an earlier
  // reason.
  if (close(fd) != 0 && ok) {
    ok = false;
    reason = std::strerror(errno);
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    reason = std::strerror(errno);
  }
  // On any failure the temporary file is removed, and an old code file keeps its contents.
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
  struct stat st {};
  std::string data;
  std::string reason;
  if (!ReadInput(velnor::platform::CompanionHostPath(name), st, data, reason))
    return Fail(name, reason);

  const std::string code = velnor::CodeFileName(name);
  // Resolved in the same way as the input, so the test below compares the real files and not the
  // spelling of their names.
  const std::string code_path = velnor::platform::CompanionHostPath(code);
  if (IsFile(code_path, st))
    return Fail(code, "is the file to encode: it cannot be replaced by its own code");
  // The begin line carries no folder or drive: "C:DATA.TXT" is recorded as "DATA.TXT".
  std::size_t cut = name.find_last_of("\\/:");
  const std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
  std::cout << "T-CODE: encoding " << name << " into " << code << "\n";
  if (!WriteReplacing(code_path, Uuencode(base, data), reason)) return Fail(code, reason);
  // The line count is rounded up: 46 bytes give (46 + 44) / 45 = 2 lines, and an empty file gives
  // 0. The closing "`" line is not counted.
  std::cout << name << ": " << data.size() << " bytes in "
            << (data.size() + kLineBytes - 1) / kLineBytes << " lines\n";
  return 0;
}
