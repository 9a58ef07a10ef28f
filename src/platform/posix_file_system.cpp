#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/environment.h"
#include "platform/errno_text.h"
#include "platform/host_path.h"
#include "platform/posix_text_file.h"
#include "platform/quiet_thread.h"
#include "platform/signal_guard.h"

namespace velnor::platform {

namespace {

/// A name with a NUL byte in it (binary input) would reach the system cut
/// short, naming another file: it names none.
bool Unusable(std::string_view name) {
  return name.find('\0') != std::string_view::npos;
}

std::unique_ptr<TextFile> Open(std::string_view name, OpenMode mode, FolderIndex& index,
                               const DosDrives& drives, std::string* err) {
  if (Unusable(name)) {
    FailWith(EINVAL, err);
    return nullptr;
  }
  if (IsNullDevice(name)) return OpenNullFile();
  return OpenTextFile(HostPath(name, &index, &drives), mode, err);
}

/// Copies everything readable from `in` to `out`: inside the system where it
/// can (no trip through this program's memory; on some file systems the copy
/// shares the blocks), else through a buffer.
bool CopyBytes(int in, int out, std::string* err) {
#ifdef __linux__
  for (;;) {
    ssize_t n = copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
    if (n == 0) return true;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    // Not between these two files (another file system, a pipe, an older
    // system): the plain way, from where the copy has got to.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
        errno != EBADF)
      return FailWith(errno, err);
    break;
  }
#endif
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

/// A copy prepared of a file this large is made on a thread of its own.
constexpr off_t kCopyAheadBytes = 1 << 20;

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

/// Where the missing file at host `path` would be; `look` may hold the
/// `stat` of its folder already.
std::optional<Whereabouts> LocateMissing(const std::string& path, const PathLook& look = {}) {
  struct stat st {};
  std::string base = BaseNameOf(path);
  if (base.empty() || base == "." || base == "..") return std::nullopt;
  if (look.folder)
    st = *look.folder;
  else if (stat(DirectoryOf(path).c_str(), &st) != 0)
    return std::nullopt;
  return Whereabouts{false, st.st_dev, st.st_ino, base};
}

std::optional<Whereabouts> Locate(std::string_view name, FolderIndex& index,
                                  const DosDrives& drives) {
  if (Unusable(name) || IsNullDevice(name)) return std::nullopt;
  PathLook look;
  std::string path = HostPath(name, &index, &drives, &look);
  struct stat st {};
  // A name that is no link leads to what its lstat found.
  if (look.known && look.exists && !S_ISLNK(look.st.st_mode))
    return Whereabouts{true, look.st.st_dev, look.st.st_ino, {}};
  if (look.known && !look.exists) return LocateMissing(path, look);
  if (stat(path.c_str(), &st) == 0) return Whereabouts{true, st.st_dev, st.st_ino, {}};
  return LocateMissing(path);
}

std::string KeyOf(const std::optional<Whereabouts>& where) {
  if (!where) return {};
  std::string key = std::to_string(where->device) + ":" + std::to_string(where->inode);
  if (where->exists) return key;
  return key + "/" + Capitals(where->name);
}

/// What the name at host `path` is: `lstat` (or what `look` found of it),
/// and `stat` after it for a link, set `st` and their result (0 or -1 with
/// errno).
int LookAt(const std::string& path, const PathLook& look, struct stat* st, FileInfo* info) {
  // The name itself first: a link is followed only when it is one.
  int looked = 0;
  if (!look.known) {
    looked = lstat(path.c_str(), st);
  } else if (look.exists) {
    *st = look.st;
  } else {
    errno = look.error;
    looked = -1;
  }
  if (looked == 0 && S_ISLNK(st->st_mode)) {
    info->link = true;
    looked = stat(path.c_str(), st);
  }
  return looked;
}

/// Fills `info` for the file `stat` found at host `path`, as `me` sees it.
void Describe(const std::string& path, const struct stat& st, uid_t me, FileInfo* info) {
  info->exists = true;
  info->foreign = st.st_uid != me;
  info->directory = S_ISDIR(st.st_mode);
  info->special = !info->directory && !S_ISREG(st.st_mode);
  info->read_only = access(path.c_str(), W_OK) != 0;
  info->size = static_cast<std::int64_t>(st.st_size);
  info->mode = static_cast<std::uint32_t>(st.st_mode & 07777);
}

/// Forgets the folders read once the change under way is made, as a coarse
/// clock may leave the folder's times as they were.
class Changing {
 public:
  explicit Changing(FolderIndex& index) : index_(index) {}
  ~Changing() { index_.Forget(); }
  Changing(const Changing&) = delete;
  Changing& operator=(const Changing&) = delete;

 private:
  FolderIndex& index_;
};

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

std::array<std::int64_t, 4> IdentityOf(const struct stat& st) {
  return {static_cast<std::int64_t>(st.st_dev), static_cast<std::int64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

/// Creates `staging` afresh for a copy: an old file or link of that name is
/// removed first. Its descriptor, or -1.
int CreateStaging(const std::string& staging, std::string* err) {
  if (unlink(staging.c_str()) != 0 && errno != ENOENT) {
    FailWith(errno, err);
    return -1;
  }
  int out =
      open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (out < 0) FailWith(errno, err);
  return out;
}

/// Copies the open file `in` (described by `src`) into `out`, with its
/// permissions and times.
bool CopyInto(int in, const struct stat& src, int out, std::string* err) {
  const struct timespec times[2] = {src.st_atim, src.st_mtim};
  if (!CopyBytes(in, out, err)) return false;
  if (fchmod(out, src.st_mode & 07777) != 0 || futimens(out, times) != 0)
    return FailWith(errno, err);
  return true;
}

/// Copies the open file `in` to a new file `staging`; the new file's
/// descriptor, or -1 with nothing left behind.
int CopyToNew(int in, const struct stat& src, const std::string& staging, std::string* err) {
  int out = CreateStaging(staging, err);
  if (out < 0 || CopyInto(in, src, out, err)) return out;
  close(out);
  unlink(staging.c_str());
  return -1;
}

/// The current folder, or nothing when the system cannot tell it.
std::optional<std::string> CurrentFolder() {
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return std::nullopt;
    buf.resize(buf.size() * 2);
  }
  return std::string(buf.data());
}

}  // namespace

const std::optional<std::string>& PosixFileSystem::Here() {
  if (!here_) here_ = CurrentFolder();
  return here_;
}

std::string PosixFileSystem::FullPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  const std::optional<std::string>& folder = Here();
  return folder ? *folder + "/" + path : path;
}

std::string PosixFileSystem::StagingPath(std::string_view name) {
  return FullPath(Host(StagingName(name)));
}

std::string PosixFileSystem::FolderOfName(std::string_view name) {
  // A name without a folder part is in the current folder, however its last
  // part is spelt: nothing to look up.
  if (DosToHostName(name, &drives_).find('/') == std::string::npos) return ".";
  return DirectoryOf(Host(name));
}

PosixFileSystem::PosixFileSystem(ArchiveStore store) : store_(store), effective_user_(geteuid()) {}

std::unique_ptr<TextFile> PosixFileSystem::OpenRead(std::string_view name, std::string* err) {
  return Open(name, OpenMode::kRead, index_, drives_, err);
}

std::unique_ptr<TextFile> PosixFileSystem::OpenWrite(std::string_view name, std::string* err) {
  const Changing changing(index_);
  return Open(name, OpenMode::kWrite, index_, drives_, err);
}

std::unique_ptr<TextFile> PosixFileSystem::OpenAppend(std::string_view name, std::string* err) {
  const Changing changing(index_);
  return Open(name, OpenMode::kAppend, index_, drives_, err);
}

std::unique_ptr<TextFile> PosixFileSystem::OpenNew(std::string_view name, std::string* err) {
  const Changing changing(index_);
  if (Unusable(name)) {
    FailWith(EINVAL, err);
    return nullptr;
  }
  if (IsNullDevice(name)) return OpenNullFile();
  std::string path = Host(name);
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    FailWith(errno, err);
    return nullptr;
  }
  return OpenTextFile(path, OpenMode::kCreate, err);
}

bool PosixFileSystem::Delete(std::string_view name, std::string* err) {
  const Changing changing(index_);
  if (Unusable(name)) return FailWith(EINVAL, err);
  if (IsNullDevice(name)) return FailWith(EACCES, err);
  const std::string path = Host(name);
  if (unlink(path.c_str()) != 0) return FailWith(errno, err);
  ReleasePath(FullPath(path));
  return true;
}

bool PosixFileSystem::Rename(std::string_view from, std::string_view to, std::string* err) {
  const Changing changing(index_);
  if (Unusable(from) || Unusable(to)) return FailWith(EINVAL, err);
  if (IsNullDevice(from) || IsNullDevice(to)) return FailWith(EACCES, err);
  const std::string source = Host(from);
  const std::string target = Host(to);
  if (rename(source.c_str(), target.c_str()) != 0) return FailWith(errno, err);
  ReleasePath(FullPath(source));
  CarryArchiveRecord(source, target);
  return true;
}

bool PosixFileSystem::Copy(std::string_view from, std::string_view to, std::string* err) {
  const Changing changing(index_);
  if (Unusable(from) || Unusable(to)) return FailWith(EINVAL, err);
  std::string source = IsNullDevice(from) ? "/dev/null" : Host(from);
  std::string target = IsNullDevice(to) ? "/dev/null" : Host(to);
  struct stat src {};
  Descriptor in(OpenToRead(source, &src, err));
  if (in.get() < 0) return false;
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

bool PosixFileSystem::CopyBeside(std::string_view from, std::string_view to, std::string* err) {
  const Changing changing(index_);
  if (Unusable(from) || Unusable(to)) return FailWith(EINVAL, err);
  struct stat src {};
  Descriptor in(OpenToRead(IsNullDevice(from) ? "/dev/null" : Host(from), &src, err));
  if (in.get() < 0) return false;
  if (IsNullDevice(to)) return true;

  const std::string staging = StagingPath(to);
  // A copy made ahead of the same file, unchanged since, only has to reach
  // the disk.
  if (prepared_ && prepared_->worker.joinable()) prepared_->worker.join();
  int fd = -1;
  if (prepared_ && prepared_->copied && prepared_->staging == staging &&
      prepared_->identity == IdentityOf(src)) {
    fd = prepared_->fd;
    prepared_.reset();
  } else {
    DiscardPreparedCopy();
    GuardPath(staging);
    fd = CopyToNew(in.get(), src, staging, err);
    if (fd < 0) {
      ReleasePath(staging);
      return false;
    }
  }
  Descriptor out(fd);
  bool ok = SyncDescriptor(out.get(), err);
  if (!out.Close() && ok) ok = FailWith(errno, err);
  if (!ok) {
    unlink(staging.c_str());
    ReleasePath(staging);
  }
  return ok;
}

bool PosixFileSystem::ReplaceWithCopy(std::string_view from, std::string_view to,
                                      std::string* err) {
  const Changing changing(index_);
  if (!CopyBeside(from, to, err)) return false;
  if (IsNullDevice(to)) return true;
  const std::string staging = StagingPath(to);
  bool ok = rename(staging.c_str(), Host(to).c_str()) == 0 || FailWith(errno, err);
  if (!ok) unlink(staging.c_str());
  ReleasePath(staging);
  return ok;
}

void PosixFileSystem::PrepareCopy(std::string_view from, std::string_view to) {
  const Changing changing(index_);
  DiscardPreparedCopy();
  if (Unusable(from) || Unusable(to) || IsNullDevice(from) || IsNullDevice(to) || to.empty())
    return;
  struct stat src {};
  int in = OpenToRead(Host(from), &src, nullptr);
  if (in < 0) return;
  if (!S_ISREG(src.st_mode)) {
    close(in);
    return;
  }
  // By its full path, and made here: the run may change its folder while
  // the copy is made. Held as a work file before it exists, so that a signal
  // while it is made removes it.
  const std::string staging = StagingPath(to);
  GuardPath(staging);
  int out = CreateStaging(staging, nullptr);
  if (out < 0) {
    ReleasePath(staging);
    close(in);
    return;
  }
  prepared_.emplace();
  PreparedCopy& p = *prepared_;
  p.staging = staging;
  p.identity = IdentityOf(src);
  p.fd = out;
  // The copy of a large reply is made, and sent to the disk, while the run
  // goes on; a small one costs less than a thread.
  if (src.st_size < kCopyAheadBytes) {
    p.copied = CopyInto(in, src, p.fd, nullptr);
    close(in);
#ifdef SYNC_FILE_RANGE_WRITE
    sync_file_range(p.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    return;
  }
  try {
    // The signals are for the thread that runs the program, whose handler
    // removes this copy.
    p.worker = StartQuietThread([&p, in, src] {
      p.copied = CopyInto(in, src, p.fd, nullptr) &&
                 (fdatasync(p.fd) == 0 || errno == EINVAL || errno == EROFS);
      close(in);
    });
  } catch (const std::system_error&) {
    close(in);
    DiscardPreparedCopy();
  }
}

void PosixFileSystem::DiscardPreparedCopy() {
  if (!prepared_) return;
  if (prepared_->worker.joinable()) prepared_->worker.join();
  if (prepared_->fd >= 0) close(prepared_->fd);
  unlink(prepared_->staging.c_str());
  ReleasePath(prepared_->staging);
  prepared_.reset();
}

bool PosixFileSystem::SyncFile(std::string_view name, std::string* err) {
  if (Unusable(name)) return FailWith(EINVAL, err);
  if (IsNullDevice(name)) return true;
  Descriptor file(open(Host(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
  if (file.get() < 0) return FailWith(errno, err);
  return SyncDescriptor(file.get(), err);
}

bool PosixFileSystem::SyncFolderOf(std::string_view name, std::string* err) {
  if (Unusable(name)) return FailWith(EINVAL, err);
  if (IsNullDevice(name)) return true;
  Descriptor dir(open(DirectoryOf(Host(name)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return FailWith(errno, err);
  return SyncDescriptor(dir.get(), err);
}

std::string PosixFileSystem::FileKey(std::string_view name) {
  return KeyOf(Locate(name, index_, drives_));
}

bool PosixFileSystem::OnOneFileSystem(std::string_view a, std::string_view b) {
  if (Unusable(a) || Unusable(b) || IsNullDevice(a) || IsNullDevice(b)) return true;
  // The folders, not what the names lead to: a rename replaces a link itself.
  const std::string folder_a = FolderOfName(a);
  const std::string folder_b = FolderOfName(b);
  // One folder named alike twice is on one file system (or missing, which
  // the rename itself will say).
  if (folder_a == folder_b) return true;
  struct stat x {
  }, y{};
  if (stat(folder_a.c_str(), &x) != 0) return true;
  if (stat(folder_b.c_str(), &y) != 0) return true;
  return x.st_dev == y.st_dev;
}

bool PosixFileSystem::MayReplace(std::string_view name, std::string* err) {
  if (Unusable(name) || IsNullDevice(name)) return true;
  PathLook look;
  const std::string path = Host(name, &look);
  const std::string folder = DirectoryOf(path);
  struct stat file {
  }, dir{};
  if (look.known)
    file = look.st;
  else if (lstat(path.c_str(), &file) == 0)
    look.exists = true;
  // Without the file, or the folder, the rename itself says why.
  if (!look.exists || stat(folder.c_str(), &dir) != 0) return true;
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return FailWith(errno, err);
  const uid_t me = effective_user_;
  if ((dir.st_mode & S_ISVTX) != 0 && me != 0 && file.st_uid != me && dir.st_uid != me)
    return FailWith(EPERM, err);
  return true;
}

bool PosixFileSystem::ChangeDir(std::string_view name, std::string* err) {
  if (Unusable(name)) return FailWith(EINVAL, err);
  if (IsNullDevice(name)) return FailWith(ENOTDIR, err);
  here_.reset();
  if (chdir(Host(name).c_str()) != 0) return FailWith(errno, err);
  return true;
}

std::string PosixFileSystem::CurrentDir() {
  return Here().value_or(".");
}

bool PosixFileSystem::ReturnToDir(std::string_view path, std::string* err) {
  if (Unusable(path)) return FailWith(EINVAL, err);
  here_.reset();
  if (chdir(std::string(path).c_str()) != 0) return FailWith(errno, err);
  return true;
}

std::string PosixFileSystem::ExistingName(std::string_view name) {
  if (Unusable(name) || IsNullDevice(name)) return std::string(name);
  return Host(name);
}

FileInfo PosixFileSystem::Stat(std::string_view name) {
  return StatWithKey(name, nullptr);
}

FileInfo PosixFileSystem::StatWithKey(std::string_view name, std::string* key) {
  if (key) key->clear();
  FileInfo info;
  if (Unusable(name)) return info;
  if (IsNullDevice(name)) {
    info.exists = true;
    info.mode = 0666;
    return info;
  }
  PathLook look;
  const std::string path = Host(name, &look);
  struct stat st {};
  // What the name leads to is what a stat finds: the file itself, or the one
  // a link leads to.
  if (LookAt(path, look, &st, &info) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) info.error = ErrnoText(errno);
    if (key) *key = KeyOf(LocateMissing(path, look));
    return info;
  }
  if (key) *key = KeyOf(Whereabouts{true, st.st_dev, st.st_ino, {}});
  Describe(path, st, effective_user_, &info);
  return info;
}

bool PosixFileSystem::SetMode(std::string_view name, std::uint32_t mode, std::string* err) {
  if (Unusable(name)) return FailWith(EINVAL, err);
  if (IsNullDevice(name)) return FailWith(EACCES, err);
  if (chmod(Host(name).c_str(), static_cast<mode_t>(mode)) != 0) return FailWith(errno, err);
  return true;
}

std::vector<std::string> PosixFileSystem::List(std::string_view dir) {
  std::vector<std::string> names;
  if (Unusable(dir)) return names;
  std::string path = dir.empty() ? "." : Host(dir);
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
  std::string path = Host(name);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return -1;
  if (S_ISDIR(st.st_mode)) return 16;
  if (access(path.c_str(), R_OK) != 0) return -1;
  int attributes = ArchiveBitSet(path, store_) ? 32 : 0;
  if (access(path.c_str(), W_OK) != 0) attributes |= 1;
  return attributes;
}

bool PosixFileSystem::SetArchive(std::string_view name, bool set, std::string* err) {
  const Changing changing(index_);
  if (Unusable(name)) return FailWith(EINVAL, err);
  if (IsNullDevice(name)) return true;
  // In full, as the record file written beside it is known to the signal
  // handler.
  std::string path = FullPath(Host(name));
  return set ? DropArchiveRecord(path, store_, err) : RecordArchiveClear(path, store_, err);
}

void PosixFileSystem::HoldWorkFile(std::string_view name) {
  if (Unusable(name) || IsNullDevice(name)) return;
  GuardPath(FullPath(Host(name)));
}

void PosixFileSystem::RemoveWorkFiles() {
  const Changing changing(index_);
  DiscardPreparedCopy();
  RemoveGuardedPaths();
}

void PosixFileSystem::KeepWorkFiles() {
  ReleaseAllPaths();
}

void PosixFileSystem::MapDrives(const DosDrives& drives) {
  drives_ = drives.Resolved(EnvironmentValue("HOME"), CurrentDir());
  index_.Forget();
}

void PosixFileSystem::HoldInterrupts(bool hold) {
  HoldEndingSignals(hold);
}

FolderLockResult PosixFileSystem::LockFoldersOf(const std::vector<std::string>& names,
                                                const std::function<void()>& on_wait) {
  std::vector<std::string> folders;
  for (const std::string& name : names) {
    if (name.empty() || Unusable(name) || IsNullDevice(name)) continue;
    // The folder of the name itself: a link is replaced there, not where it
    // leads. In full, so that a message can name it.
    const std::string folder = FolderOfName(name);
    if (folder[0] == '/' || !Here())
      folders.push_back(folder);
    else
      folders.push_back(folder == "." ? *Here() : *Here() + "/" + folder);
  }
  return locks_.Hold(folders, on_wait);
}

}  // namespace velnor::platform
