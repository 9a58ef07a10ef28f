#pragma once

#include <string>

#include "platform/archive_record.h"
#include "platform/file_system.h"

namespace velnor::platform {

/// The DOS file services on a POSIX file system: DOS names, components found
/// without regard to case, "NUL" as the null device, and the archive attribute
/// emulated by recorded file identities.
class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(ArchiveStore store = ArchiveStore::kAuto) : store_(store) {}

  std::unique_ptr<TextFile> OpenRead(std::string_view name, std::string* err) override;
  std::unique_ptr<TextFile> OpenWrite(std::string_view name, std::string* err) override;
  std::unique_ptr<TextFile> OpenAppend(std::string_view name, std::string* err) override;
  std::unique_ptr<TextFile> OpenNew(std::string_view name, std::string* err) override;
  bool Delete(std::string_view name, std::string* err) override;
  bool Rename(std::string_view from, std::string_view to, std::string* err) override;
  bool Copy(std::string_view from, std::string_view to, std::string* err) override;
  bool ReplaceWithCopy(std::string_view from, std::string_view to, std::string* err) override;
  bool SyncFolderOf(std::string_view name, std::string* err) override;
  bool SameFile(std::string_view a, std::string_view b) override;
  bool ChangeDir(std::string_view name, std::string* err) override;
  std::string CurrentDir() override;
  FileInfo Stat(std::string_view name) override;
  std::string ExistingName(std::string_view name) override;
  bool SetMode(std::string_view name, std::uint32_t mode, std::string* err) override;
  std::vector<std::string> List(std::string_view dir) override;
  int FileAttributes(std::string_view name) override;
  bool SetArchive(std::string_view name, bool set, std::string* err) override;

 private:
  ArchiveStore store_;
};

}  // namespace velnor::platform
