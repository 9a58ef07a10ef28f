#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/errno_text.h"
#include "platform/host_path.h"
#include "platform/posix_text_file.h"

namespace velnor::platform {

namespace {

/// A name with a NUL byte in it (binary input) would reach the system cut
/// short, naming another file: it names none.
bool Unusable(std::string_view name) {
  return name.find('\0') != std::string_view::npos;
}

std::unique_ptr<TextFile> Open(std::string_view name, OpenMode mode, std::string* err) {
  if (Unusable(name)) {
    FailWith(EINVAL, err);
    return nullptr;
  }
  if (IsNullDevice(name)) return OpenNullFile();
  return OpenTextFile(HostPath(name), mode, err);
}

/// Copies everything readable from `in` to `out`.
bool CopyBytes(int in, int out, std::string* err) {
  std::vector<char> buf(1 << 20);
  for (;;) {
    ssize_t n = read(in, buf.data(), buf.size());
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailWith(errno, err);
    }
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buf.data() + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return FailWith(errno, err);
      }
      done += w;
    }
  }
}

/// Devices, pipes and some file systems cannot be synced; that is no failure.
bool SyncDescriptor(int fd, std::string* err) {
  if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS) return FailWith(errno, err);
  return true;
}

/// What a name leads to, for telling whether two names are one file: the
/// file itself where it exists, else its folder and the name in it.
struct Whereabouts {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  ///< the last part, when the file does not exist
};

std::optional<Whereabouts> Locate(std::string_view name) {
  if (Unusable(name) || IsNullDevice(name)) return std::nullopt;
  std::string path = HostPath(name);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return Whereabouts{true, st.st_dev, st.st_ino, {}};
  std::string base = BaseNameOf(path);
  if (base.empty() || base == "." || base == ".." || stat(DirectoryOf(path).c_str(), &st) != 0)
    return std::nullopt;
  return Whereabouts{false, st.st_dev, st.st_ino, base};
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  /// Closes now, so that a failure of the last write is seen.
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<TextFile> PosixFileSystem::OpenRead(std::string_view name, std::string* err) {
  return Open(name, OpenMode::kRead, err);
}

std::unique_ptr<TextFile> PosixFileSystem::OpenWrite(std::string_view name, std::string* err) {
  return Open(name, OpenMode::kWrite, err);
}

std::unique_ptr<TextFile> PosixFileSystem::OpenAppend(std::string_view name, std::string* err) {
  return Open(name, OpenMode::kAppend, err);
}

std::unique_ptr<TextFile> PosixFileSystem::OpenNew(std::string_view name, std::string* err) {
  if (Unusable(name)) {
    FailWith(EINVAL, err);
    return nullptr;
  }
  if (IsNullDevice(name)) return OpenNullFile();
  std::string path = HostPath(name);
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    FailWith(errno, err);
    return nullptr;
  }
  return OpenTextFile(path, OpenMode::kCreate, err);
}

bool PosixFileSystem::Delete(std::string_view name, std::string* err) {
  if (Unusable(name)) return FailWith(EINVAL, err);
  if (IsNullDevice(name)) return FailWith(EACCES, err);
  if (unlink(HostPath(name).c_str()) != 0) return FailWith(errno, err);
  return true;
}

bool PosixFileSystem::Rename(std::string_view from, std::string_view to, std::string* err) {
  if (Unusable(from) || Unusable(to)) return FailWith(EINVAL, err);
  if (IsNullDevice(from) || IsNullDevice(to)) return FailWith(EACCES, err);
  if (rename(HostPath(from).c_str(), HostPath(to).c_str()) != 0) return FailWith(errno, err);
  return true;
}

bool PosixFileSystem::Copy(std::string_view from, std::string_view to, std::string* err) {
  if (Unusable(from) || Unusable(to)) return FailWith(EINVAL, err);
  std::string source = IsNullDevice(from) ? "/dev/null" : HostPath(from);
  std::string target = IsNullDevice(to) ? "/dev/null" : HostPath(to);
  Descriptor in(open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (in.get() < 0) return FailWith(errno, err);
  struct stat src {};
  if (fstat(in.get(), &src) != 0) return FailWith(errno, err);
  if (S_ISDIR(src.st_mode)) return FailWith(EISDIR, err);
  // Opening the target truncates it: a copy onto itself would empty the file.
  struct stat dst {};
  if (stat(target.c_str(), &dst) == 0 && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino &&
      S_ISREG(src.st_mode)) {
    if (err) *err = "File cannot be copied onto itself";
    return false;
  }
  Descriptor out(open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
  if (out.get() < 0) return FailWith(errno, err);
  bool ok = CopyBytes(in.get(), out.get(), err);
  if (!out.Close() && ok) ok = FailWith(errno, err);
  // An incomplete copy is no copy.
  if (!ok && target != "/dev/null") unlink(target.c_str());
  return ok;
}

bool PosixFileSystem::ReplaceWithCopy(std::string_view from, std::string_view to,
                                      std::string* err) {
  if (Unusable(from) || Unusable(to)) return FailWith(EINVAL, err);
  Descriptor in(open(IsNullDevice(from) ? "/dev/null" : HostPath(from).c_str(),
                     O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (in.get() < 0) return FailWith(errno, err);
  struct stat src {};
  if (fstat(in.get(), &src) != 0) return FailWith(errno, err);
  if (S_ISDIR(src.st_mode)) return FailWith(EISDIR, err);
  if (IsNullDevice(to)) return true;

  const std::string target = HostPath(to);
  const std::string staging = StagingName(target);
  if (unlink(staging.c_str()) != 0 && errno != ENOENT) return FailWith(errno, err);
  Descriptor out(
      open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
  if (out.get() < 0) return FailWith(errno, err);
  const struct timespec times[2] = {src.st_atim, src.st_mtim};
  bool ok = CopyBytes(in.get(), out.get(), err);
  if (ok && (fchmod(out.get(), src.st_mode & 07777) != 0 || futimens(out.get(), times) != 0))
    ok = FailWith(errno, err);
  ok = ok && SyncDescriptor(out.get(), err);
  if (!out.Close() && ok) ok = FailWith(errno, err);
  if (ok && rename(staging.c_str(), target.c_str()) != 0) ok = FailWith(errno, err);
  if (!ok) unlink(staging.c_str());
  return ok;
}

bool PosixFileSystem::SyncFolderOf(std::string_view name, std::string* err) {
  if (Unusable(name)) return FailWith(EINVAL, err);
  if (IsNullDevice(name)) return true;
  Descriptor dir(open(DirectoryOf(HostPath(name)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return FailWith(errno, err);
  return SyncDescriptor(dir.get(), err);
}

bool PosixFileSystem::SameFile(std::string_view a, std::string_view b) {
  auto x = Locate(a);
  auto y = Locate(b);
  if (!x || !y || x->exists != y->exists || x->device != y->device || x->inode != y->inode)
    return false;
  return x->exists || SameIgnoringCase(x->name, y->name);
}

bool PosixFileSystem::ChangeDir(std::string_view name, std::string* err) {
  if (Unusable(name)) return FailWith(EINVAL, err);
  if (IsNullDevice(name)) return FailWith(ENOTDIR, err);
  if (chdir(HostPath(name).c_str()) != 0) return FailWith(errno, err);
  return true;
}

std::string PosixFileSystem::CurrentDir() {
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return ".";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

std::string PosixFileSystem::ExistingName(std::string_view name) {
  if (Unusable(name) || IsNullDevice(name)) return std::string(name);
  return HostPath(name);
}

FileInfo PosixFileSystem::Stat(std::string_view name) {
  FileInfo info;
  if (Unusable(name)) return info;
  if (IsNullDevice(name)) {
    info.exists = true;
    info.mode = 0666;
    return info;
  }
  std::string path = HostPath(name);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return info;
  info.exists = true;
  info.directory = S_ISDIR(st.st_mode);
  info.read_only = access(path.c_str(), W_OK) != 0;
  info.size = static_cast<std::int64_t>(st.st_size);
  info.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  return info;
}

bool PosixFileSystem::SetMode(std::string_view name, std::uint32_t mode, std::string* err) {
  if (Unusable(name)) return FailWith(EINVAL, err);
  if (IsNullDevice(name)) return FailWith(EACCES, err);
  if (chmod(HostPath(name).c_str(), static_cast<mode_t>(mode)) != 0) return FailWith(errno, err);
  return true;
}

std::vector<std::string> PosixFileSystem::List(std::string_view dir) {
  std::vector<std::string> names;
  if (Unusable(dir)) return names;
  std::string path = dir.empty() ? "." : HostPath(dir);
  DIR* d = opendir(path.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == ".." || name == kArchiveRecordFile) continue;
    names.emplace_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

int PosixFileSystem::FileAttributes(std::string_view name) {
  if (Unusable(name)) return -1;
  if (IsNullDevice(name)) return 0;
  std::string path = HostPath(name);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return -1;
  if (S_ISDIR(st.st_mode)) return 16;
  if (access(path.c_str(), R_OK) != 0) return -1;
  int attributes = ArchiveBitSet(path, store_) ? 32 : 0;
  if (access(path.c_str(), W_OK) != 0) attributes |= 1;
  return attributes;
}

bool PosixFileSystem::SetArchive(std::string_view name, bool set, std::string* err) {
  if (Unusable(name)) return FailWith(EINVAL, err);
  if (IsNullDevice(name)) return true;
  std::string path = HostPath(name);
  return set ? DropArchiveRecord(path, store_, err) : RecordArchiveClear(path, store_, err);
}

}  // namespace velnor::platform
