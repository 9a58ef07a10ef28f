#include "platform/archive_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <optional>

#include "platform/errno_text.h"
#include "platform/host_path.h"
#include "platform/signal_guard.h"

namespace velnor::platform {

namespace {

constexpr const char* kAttributeName = "user.velnor.archive";

struct Identity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
};

std::optional<Identity> IdentityOf(const std::string& path, int* errnum) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    *errnum = errno;
    return std::nullopt;
  }
  return Identity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                  static_cast<std::int64_t>(st.st_size),
                  static_cast<std::int64_t>(st.st_mtim.tv_sec),
                  static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

std::string Encode(const Identity& id) {
  char text[128];
  std::snprintf(text, sizeof text, "%" PRIu64 " %" PRIu64 " %" PRId64 " %" PRId64 " %" PRId64,
                id.device, id.inode, id.size, id.seconds, id.nanoseconds);
  return text;
}

/// The record file of a folder: each line an encoded identity, a tab and the
/// file's name.
using Records = std::map<std::string, std::string>;

std::string RecordFilePath(const std::string& path) {
  std::string dir = DirectoryOf(path);
  return (dir == "/" ? dir : dir + "/") + kArchiveRecordFile;
}

bool ReadRecords(const std::string& file, Records& records, std::string* err) {
  // Not waiting at the open: a FIFO under the name would hold the run up.
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT || FailWith(errno, err);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    if (err) *err = "Not a regular file";
    return false;
  }
  std::string bytes;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int errnum = errno;
      close(fd);
      return FailWith(errnum, err);
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t lf = bytes.find('\n', pos);
    if (lf == std::string::npos) lf = bytes.size();
    std::string_view line = std::string_view(bytes).substr(pos, lf - pos);
    size_t tab = line.find('\t');
    if (tab != std::string_view::npos)
      records[std::string(line.substr(tab + 1))] = std::string(line.substr(0, tab));
    pos = lf + 1;
  }
  return true;
}

/// Replaces the record file as a whole (a new file renamed over the old), so a
/// failure never leaves half a record; no records left removes it.
bool WriteRecords(const std::string& file, const Records& records, std::string* err) {
  if (records.empty()) {
    if (unlink(file.c_str()) != 0 && errno != ENOENT) return FailWith(errno, err);
    return true;
  }
  std::string bytes;
  for (const auto& [name, identity] : records) bytes += identity + "\t" + name + "\n";
  std::string temp = file + ".XXXXXX";
  // Known to the signal handler from the moment it exists, so that a run
  // ended meanwhile leaves no half record beside the record file.
  const bool held = HoldEndingSignals(true);
  int fd = mkstemp(temp.data());
  const int made = errno;
  if (fd >= 0) GuardPath(temp);
  if (!held) HoldEndingSignals(false);
  if (fd < 0) return FailWith(made, err);
  // Readable by the others who use the folder, as the reply and its files
  // are: it tells no more than a listing of the folder does.
  fchmod(fd, 0644);
  struct Release {
    const std::string& path;
    ~Release() { ReleasePath(path); }
  } release{temp};
  std::string_view rest = bytes;
  while (!rest.empty()) {
    ssize_t n = write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int errnum = errno;
      close(fd);
      unlink(temp.c_str());
      return FailWith(errnum, err);
    }
    rest.remove_prefix(static_cast<size_t>(n));
  }
  if (close(fd) != 0 || rename(temp.c_str(), file.c_str()) != 0) {
    int errnum = errno;
    unlink(temp.c_str());
    return FailWith(errnum, err);
  }
  return true;
}

/// Records `id` under the file's name, or (`record` false) drops the record
/// of the name and any other that holds the file's identity.
bool UpdateRecordFile(const std::string& path, const Identity& id, bool record, std::string* err) {
  std::string name = BaseNameOf(path);
  if (name.find('\n') != std::string::npos) return FailWith(EINVAL, err);
  std::string file = RecordFilePath(path);
  // The reason names the record file: the file itself is not at fault.
  auto failed = [err] {
    if (err) *err = std::string(kArchiveRecordFile) + ": " + *err;
    return false;
  };
  Records records;
  if (!ReadRecords(file, records, err)) return failed();
  const std::string encoded = Encode(id);
  size_t before = records.size();
  if (record) {
    records[name] = encoded;
  } else {
    records.erase(name);
    std::erase_if(records, [&](const auto& entry) { return entry.second == encoded; });
    if (records.size() == before) return true;
  }
  return WriteRecords(file, records, err) || failed();
}

/// A record is found by the identity it holds, not by its name: a file
/// cleared under its work name and then renamed keeps its clear attribute,
/// as an extended attribute moves with the file.
bool RecordFileHolds(const std::string& path, const std::string& encoded) {
  Records records;
  if (!ReadRecords(RecordFilePath(path), records, nullptr)) return false;
  return std::any_of(records.begin(), records.end(),
                     [&](const auto& entry) { return entry.second == encoded; });
}

#if defined(__linux__)
/// File systems that cannot hold a user attribute on this file.
bool AttributeRefused(int errnum) {
  return errnum == ENOTSUP || errnum == EOPNOTSUPP || errnum == EPERM || errnum == EACCES;
}
#endif

}  // namespace

bool RecordArchiveClear(const std::string& path, ArchiveStore store, std::string* err) {
  int errnum = 0;
  auto id = IdentityOf(path, &errnum);
  if (!id) return FailWith(errnum, err);
#if defined(__linux__)
  if (store == ArchiveStore::kAuto) {
    std::string value = Encode(*id);
    if (setxattr(path.c_str(), kAttributeName, value.data(), value.size(), 0) == 0) return true;
    if (!AttributeRefused(errno)) return FailWith(errno, err);
  }
#else
  (void)store;
#endif
  return UpdateRecordFile(path, *id, true, err);
}

bool DropArchiveRecord(const std::string& path, ArchiveStore store, std::string* err) {
  int errnum = 0;
  auto id = IdentityOf(path, &errnum);
  if (!id) return FailWith(errnum, err);
#if defined(__linux__)
  if (store == ArchiveStore::kAuto && removexattr(path.c_str(), kAttributeName) != 0 &&
      errno != ENODATA && !AttributeRefused(errno))
    return FailWith(errno, err);
#else
  (void)store;
#endif
  return UpdateRecordFile(path, *id, false, err);
}

void CarryArchiveRecord(const std::string& from, const std::string& to) {
  // In the same folder the record is found by the identity it holds; one
  // folder named alike twice needs no look at the disk to tell.
  if (DirectoryOf(from) == DirectoryOf(to)) return;
  Records left;
  if (!ReadRecords(RecordFilePath(from), left, nullptr) || left.empty()) return;
  int errnum = 0;
  auto id = IdentityOf(to, &errnum);
  struct stat old_dir {
  }, new_dir{};
  if (!id || stat(DirectoryOf(from).c_str(), &old_dir) != 0 ||
      stat(DirectoryOf(to).c_str(), &new_dir) != 0)
    return;
  // In the same folder the record is found by the identity it holds.
  if (old_dir.st_dev == new_dir.st_dev && old_dir.st_ino == new_dir.st_ino) return;
  const std::string encoded = Encode(*id);
  if (std::erase_if(left, [&](const auto& entry) { return entry.second == encoded; }) == 0) return;
  // Recorded in the new folder first: a failure between the two leaves a
  // stale record, never a lost one.
  if (UpdateRecordFile(to, *id, true, nullptr)) WriteRecords(RecordFilePath(from), left, nullptr);
}

bool ArchiveBitSet(const std::string& path, ArchiveStore store) {
  int errnum = 0;
  auto id = IdentityOf(path, &errnum);
  if (!id) return true;
  std::optional<std::string> recorded;
#if defined(__linux__)
  if (store == ArchiveStore::kAuto) {
    char value[128];
    ssize_t n = getxattr(path.c_str(), kAttributeName, value, sizeof value);
    if (n >= 0) recorded = std::string(value, static_cast<size_t>(n));
  }
#else
  (void)store;
#endif
  const std::string encoded = Encode(*id);
  if (recorded) return *recorded != encoded;
  return !RecordFileHolds(path, encoded);
}

}  // namespace velnor::platform
