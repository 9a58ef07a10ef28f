#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace velnor::platform {

/// Exclusive locks on folders, so that one run at a time works in each: a
/// kernel lock (flock) on the folder itself, which dies with the process that
/// holds it, so a killed run never blocks the next, and which is no file that
/// could be removed while another run waits for it. The descriptors are
/// closed in every program the run starts.
///
/// Runs take the locks of several folders (their own and the reply's), and
/// never wait for one while they hold one that comes after it in a fixed
/// order (by device and inode): two runs can never wait for each other.
class FolderLocks {
 public:
  static constexpr std::chrono::milliseconds kWait{5000};

  explicit FolderLocks(std::chrono::milliseconds wait = kWait) : wait_(wait) {}
  ~FolderLocks();
  FolderLocks(const FolderLocks&) = delete;
  FolderLocks& operator=(const FolderLocks&) = delete;

  /// Holds each of `folders` (host paths) as well as those held already,
  /// until this object ends. A lock that another run holds is waited for up
  /// to the wait in all; `on_wait` is called before each pause of the wait. To
  /// keep to the order, the locks held may be let go while this waits. A
  /// folder that is not there, cannot be opened, or whose file system gives
  /// no locks is left out.
  FolderLockResult Hold(const std::vector<std::string>& folders,
                        const std::function<void()>& on_wait);

 private:
  enum class State { kFree, kHeld, kNoLocks };
  struct Lock {
    std::array<std::int64_t, 2> key{};  ///< device and inode: the order
    int fd = -1;
    std::string path;
    State state = State::kFree;
  };

  /// Takes the lock when it is free now, or finds that it can be none; false
  /// while another holds it.
  static bool TryTake(Lock& lock);

  std::vector<Lock> locks_;  ///< in the order
  std::chrono::milliseconds wait_;
};

}  // namespace velnor::platform
