#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

#include "platform/dos_drives.h"

namespace velnor::platform {

/// True when the two names are equal with the letters a to z taken in capitals.
bool SameIgnoringCase(std::string_view a, std::string_view b);

/// "NUL" in any case, as the whole name: the null device.
bool IsNullDevice(std::string_view name);

/// A DOS name written the host's way: "\" becomes "/" and a leading drive
/// letter with its colon stands for its folder in `drives`, or is dropped
/// when it has none ("C:\TM\TM.MSG" is "/TM/TM.MSG").
std::string DosToHostName(std::string_view name, const DosDrives* drives = nullptr);

/// The entries of the folders read so far, so that a run that looks up its
/// files many times reads a large folder once rather than for every name. A
/// folder is read again when it has changed since (its modification or change
/// time differs) and after `Forget`, which the owner calls after each change
/// of its own: a coarse clock may leave the times of two changes alike.
class FolderIndex {
 public:
  /// The first entry of `dir`, in sorted order, that equals `name` without
  /// regard to case.
  /// `folder`, where given, gets the folder's `stat` when it succeeded.
  std::optional<std::string> Find(const std::string& dir, std::string_view name,
                                  std::optional<struct stat>* folder = nullptr);
  void Forget() { folders_.clear(); }

 private:
  struct Folder {
    std::array<std::int64_t, 6> stamp{};  ///< device, inode, both times
    std::unordered_map<std::string, std::string> by_capitals;
  };
  std::vector<Folder> folders_;  // a run uses a handful of folders
};

/// What the `lstat` of a path found, kept so that the caller who asks about
/// the same path next need not ask the system again.
struct PathLook {
  bool known = false;  ///< false: the path was not looked at as returned
  bool exists = false;
  int error = 0;  ///< the errno of a failed look
  struct stat st {};
  /// The `stat` of the folder of a missing path, where the search made one.
  std::optional<struct stat> folder;
};

/// The host path a DOS name stands for. A component that does not exist as
/// written takes the spelling of the first entry, in sorted order, that matches
/// it without regard to case; a component with no match stays as written, so a
/// new file gets the name the program gives it. Folders are read through
/// `index` where one is given; drive letters stand for the folders of `drives`.
/// `look`, where given, gets what the `lstat` of the returned path found when
/// the search made one of it.
std::string HostPath(std::string_view dos_name, FolderIndex* index = nullptr,
                     const DosDrives* drives = nullptr, PathLook* look = nullptr);

/// The folder part of a DOS name up to its last separator, or its drive
/// letter and colon ("SUB\" of "SUB\TM.MSG", "C:" of "C:TM.MSG"); empty
/// when it has none.
std::string DosFolderOf(std::string_view name);

constexpr std::string_view kStagingPrefix = ".velnor2-new-";

/// Where a new version of `name` is written, beside it, before it takes the
/// name in one rename: the last part gets the prefix ".velnor2-new-". The null
/// device stays the null device.
std::string StagingName(std::string_view name);
/// Whether the last part of `name` begins with that prefix, in any case: a
/// run would take such a file for the new version of another.
bool IsStagingName(std::string_view name);

/// The folder part of a host path ("." when there is none) and the last part.
std::string DirectoryOf(const std::string& path);
std::string BaseNameOf(const std::string& path);

}  // namespace velnor::platform
