#include "platform/stream_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/errno_text.h"

namespace velnor::platform {

namespace {

bool ReadFd(int fd, std::string& bytes, std::string* err) {
  char block[1 << 16];
  while (true) {
    ssize_t n = read(fd, block, sizeof block);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailWith(errno, err);
    }
    bytes.append(block, static_cast<size_t>(n));
  }
}

bool WriteFd(int fd, std::string_view bytes, std::string* err) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailWith(errno, err);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

/// A name beside `path` for this process: `path`, what it holds, the
/// process number and the try.
std::string NameBeside(const std::string& path, const char* what, int tries) {
  return path + "." + what + "-" + std::to_string(getpid()) + "-" + std::to_string(tries);
}

/// Opens a new file beside `path` that nothing had, for writing.
int CreateBeside(const std::string& path, const char* what, mode_t mode, std::string& name,
                 std::string* err) {
  for (int tries = 0; tries < 100; ++tries) {
    name = NameBeside(path, what, tries);
    int fd =
        open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0 || errno != EEXIST) {
      if (fd < 0) FailWith(errno, err);
      return fd;
    }
  }
  FailWith(EEXIST, err);
  return -1;
}

}  // namespace

bool PosixStreamFiles::ReadAll(const std::string& path, std::string& bytes, std::string* err) {
  if (path == "-") return ReadFd(STDIN_FILENO, bytes, err);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return FailWith(errno, err);
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    return FailWith(EISDIR, err);
  }
  if (st.st_size > 0) bytes.reserve(bytes.size() + static_cast<size_t>(st.st_size));
  bool ok = ReadFd(fd, bytes, err);
  close(fd);
  return ok;
}

bool PosixStreamFiles::WriteOut(std::string_view bytes, std::string* err) {
  return WriteFd(STDOUT_FILENO, bytes, err);
}

void PosixStreamFiles::WriteError(std::string_view text) {
  // An editor's filter command often sends both streams into the buffer
  // ("2>&1"): a message there would replace the text it is meant to keep, so
  // it goes to the terminal instead, or nowhere.
  struct stat out, err;
  if (fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 &&
      out.st_dev == err.st_dev && out.st_ino == err.st_ino && !isatty(STDERR_FILENO)) {
    int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) {
      WriteFd(tty, text, nullptr);
      close(tty);
    }
    return;
  }
  WriteFd(STDERR_FILENO, text, nullptr);
}

bool PosixStreamFiles::Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::optional<std::string> PosixStreamFiles::KeepBeside(const std::string& path, std::string* err) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    FailWith(errno, err);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    FailWith(EINVAL, err);
    return std::nullopt;
  }
  // A second link keeps the very file, times and all.
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = NameBeside(path, "orig", tries);
    if (link(path.c_str(), name.c_str()) == 0) return name;
    if (errno != EEXIST) break;
  }
  // Else a copy, with the original's permissions and times.
  std::string bytes;
  if (!ReadAll(path, bytes, err)) return std::nullopt;
  std::string name;
  int fd = CreateBeside(path, "orig", 0600, name, err);
  if (fd < 0) return std::nullopt;
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  bool ok = WriteFd(fd, bytes, err) &&
            (fchmod(fd, st.st_mode & 07777) == 0 || FailWith(errno, err)) &&
            (fsync(fd) == 0 || FailWith(errno, err)) &&
            (futimens(fd, times) == 0 || FailWith(errno, err));
  if (close(fd) != 0 && ok) ok = FailWith(errno, err);
  if (!ok) {
    unlink(name.c_str());
    return std::nullopt;
  }
  return name;
}

bool PosixStreamFiles::Replace(const std::string& path, std::string_view bytes, std::string* err) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return FailWith(errno, err);
  std::string name;
  int fd = CreateBeside(path, "new", 0600, name, err);
  if (fd < 0) return false;
  bool ok = WriteFd(fd, bytes, err) &&
            (fchmod(fd, st.st_mode & 07777) == 0 || FailWith(errno, err)) &&
            (fsync(fd) == 0 || FailWith(errno, err));
  if (close(fd) != 0 && ok) ok = FailWith(errno, err);
  if (ok && rename(name.c_str(), path.c_str()) != 0) ok = FailWith(errno, err);
  if (!ok) unlink(name.c_str());
  return ok;
}

bool PosixStreamFiles::RenameOver(const std::string& from, const std::string& to,
                                  std::string* err) {
  return rename(from.c_str(), to.c_str()) == 0 || FailWith(errno, err);
}

bool PosixStreamFiles::Remove(const std::string& path, std::string* err) {
  return unlink(path.c_str()) == 0 || FailWith(errno, err);
}

}  // namespace velnor::platform
