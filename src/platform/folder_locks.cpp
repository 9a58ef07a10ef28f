#include "platform/folder_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace velnor::platform {

namespace {

/// How often a waiting run tries again: the other run's end is seen soon.
constexpr std::chrono::milliseconds kRetry{20};

}  // namespace

bool FolderLocks::TryTake(Lock& lock) {
  for (;;) {
    if (flock(lock.fd, LOCK_EX | LOCK_NB) == 0) {
      lock.state = State::kHeld;
      return true;
    }
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return false;
    // Some network file systems give no locks on a folder: the run goes on
    // there as it would without them.
    lock.state = State::kNoLocks;
    return true;
  }
}

FolderLocks::~FolderLocks() {
  for (const Lock& lock : locks_) close(lock.fd);
}

FolderLockResult FolderLocks::Hold(const std::vector<std::string>& folders,
                                   const std::function<void()>& on_wait) {
  std::vector<Lock> fresh;
  for (auto it = folders.begin(); it != folders.end(); ++it) {
    const std::string& path = *it;
    // One path given twice is one folder: the first look at it serves.
    if (std::find(folders.begin(), it, path) != it) continue;
    // A folder only: a FIFO under its name must not hold the run up.
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
      close(fd);
      continue;
    }
    Lock lock{{static_cast<std::int64_t>(st.st_dev), static_cast<std::int64_t>(st.st_ino)},
              fd,
              path,
              State::kFree};
    const auto same = [&lock](const Lock& l) { return l.key == lock.key; };
    if (std::any_of(locks_.begin(), locks_.end(), same) ||
        std::any_of(fresh.begin(), fresh.end(), same)) {
      close(fd);
      continue;
    }
    fresh.push_back(std::move(lock));
  }
  if (fresh.empty()) return {};
  const auto before = [](const Lock& a, const Lock& b) { return a.key < b.key; };
  std::sort(fresh.begin(), fresh.end(), before);
  const bool in_order = locks_.empty() || locks_.back().key < fresh.front().key;
  for (Lock& lock : fresh) locks_.push_back(std::move(lock));
  std::sort(locks_.begin(), locks_.end(), before);

  // A folder that comes before one held already is taken only when it is
  // free now; otherwise every lock is let go and all are taken in the order.
  if (!in_order) {
    bool all = true;
    for (Lock& lock : locks_)
      if (lock.state == State::kFree) all = TryTake(lock) && all;
    if (!all)
      for (Lock& lock : locks_)
        if (lock.state == State::kHeld && flock(lock.fd, LOCK_UN) == 0) lock.state = State::kFree;
  }

  const auto deadline = std::chrono::steady_clock::now() + wait_;
  for (Lock& lock : locks_) {
    while (lock.state == State::kFree && !TryTake(lock)) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) return {false, lock.path};
      if (on_wait) on_wait();
      std::this_thread::sleep_for(
          std::min<std::chrono::steady_clock::duration>(kRetry, deadline - now));
    }
  }
  return {};
}

}  // namespace velnor::platform
