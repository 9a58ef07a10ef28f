#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "platform/archive_record.h"
#include "platform/file_system.h"
#include "platform/folder_locks.h"
#include "platform/host_path.h"

namespace velnor::platform {

/// A copy made ahead under `staging` (a full path), by a thread of its own
/// for a large file; `copied` tells, once it is joined, that it succeeded.
struct PreparedCopy {
  std::string staging;
  /// The source when it was copied: device, inode, size, modification time.
  std::array<std::int64_t, 4> identity{};
  std::thread worker;
  int fd = -1;
  bool copied = false;
};

/// The DOS file services on a POSIX file system: DOS names, components found
/// without regard to case, "NUL" as the null device, and the archive attribute
/// emulated by recorded file identities.
class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(ArchiveStore store = ArchiveStore::kAuto);
  ~PosixFileSystem() override { DiscardPreparedCopy(); }
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  std::unique_ptr<TextFile> OpenRead(std::string_view name, std::string* err) override;
  std::unique_ptr<TextFile> OpenWrite(std::string_view name, std::string* err) override;
  std::unique_ptr<TextFile> OpenAppend(std::string_view name, std::string* err) override;
  std::unique_ptr<TextFile> OpenNew(std::string_view name, std::string* err) override;
  bool Delete(std::string_view name, std::string* err) override;
  bool Rename(std::string_view from, std::string_view to, std::string* err) override;
  bool Copy(std::string_view from, std::string_view to, std::string* err) override;
  bool CopyBeside(std::string_view from, std::string_view to, std::string* err) override;
  bool ReplaceWithCopy(std::string_view from, std::string_view to, std::string* err) override;
  void PrepareCopy(std::string_view from, std::string_view to) override;
  bool SyncFile(std::string_view name, std::string* err) override;
  bool SyncFolderOf(std::string_view name, std::string* err) override;
  std::string FileKey(std::string_view name) override;
  bool OnOneFileSystem(std::string_view a, std::string_view b) override;
  bool MayReplace(std::string_view name, std::string* err) override;
  bool ChangeDir(std::string_view name, std::string* err) override;
  std::string CurrentDir() override;
  bool ReturnToDir(std::string_view path, std::string* err) override;
  FileInfo Stat(std::string_view name) override;
  FileInfo StatWithKey(std::string_view name, std::string* key) override;
  std::string ExistingName(std::string_view name) override;
  bool SetMode(std::string_view name, std::uint32_t mode, std::string* err) override;
  std::vector<std::string> List(std::string_view dir) override;
  int FileAttributes(std::string_view name) override;
  bool SetArchive(std::string_view name, bool set, std::string* err) override;
  void HoldWorkFile(std::string_view name) override;
  void RemoveWorkFiles() override;
  void KeepWorkFiles() override;
  void HoldInterrupts(bool hold) override;
  void MapDrives(const DosDrives& drives) override;
  const DosDrives& Drives() const override { return drives_; }
  FolderLockResult LockFoldersOf(const std::vector<std::string>& names,
                                 const std::function<void()>& on_wait) override;

 private:
  std::string Host(std::string_view name, PathLook* look = nullptr) {
    return HostPath(name, &index_, &drives_, look);
  }
  /// Removes a prepared copy that nothing took.
  void DiscardPreparedCopy();
  /// The current folder, asked of the system once until the program changes
  /// it; nothing when the system cannot tell it.
  const std::optional<std::string>& Here();
  /// The path from the root, for a path relative to the current folder.
  std::string FullPath(const std::string& path);
  /// The full host path of the file written beside `name` to take its place,
  /// found as a later rename of its staging name finds it.
  std::string StagingPath(std::string_view name);
  /// The host folder of the name itself (not of what a link leads to).
  std::string FolderOfName(std::string_view name);

  ArchiveStore store_;
  /// The program's effective user, which it never changes: asked once.
  unsigned effective_user_;
  std::optional<PreparedCopy> prepared_;
  std::optional<std::string> here_;
  FolderIndex index_;
  DosDrives drives_;
  FolderLocks locks_;
};

}  // namespace velnor::platform
