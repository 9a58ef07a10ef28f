#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace velnor::platform {

/// An in-memory file system for tests: DOS names, case-insensitive lookup, an
/// archive flag set by every write, links (two names for one file), and a log
/// of what was deleted, renamed, copied and synced.
class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem();

  /// Sets a file's bytes directly (creating its folders); the archive flag is set.
  void Put(std::string_view name, std::string_view bytes);
  /// The file's bytes; empty when missing.
  std::string Get(std::string_view name) const;
  bool Exists(std::string_view name) const;
  void MakeDir(std::string_view name);
  /// Makes every later open, delete or rename of the name fail (a file
  /// already written still syncs).
  void Break(std::string_view name, std::string reason = "Permission denied");
  /// Makes `alias` a second name of the existing file `name`, as a hard link
  /// or a symbolic link to a file does: writing either changes both.
  void Link(std::string_view name, std::string_view alias);
  /// Another run holds the lock of `folder`: a run that waits for it asks
  /// `still_held` before each of its tries (a few), and takes it once that
  /// says false.
  void LockElsewhere(std::string_view folder, std::function<bool()> still_held);
  /// Makes the existing file another user's, as chown does.
  void GiveToAnotherUser(std::string_view name);

  std::unique_ptr<TextFile> OpenRead(std::string_view name, std::string* err) override;
  std::unique_ptr<TextFile> OpenWrite(std::string_view name, std::string* err) override;
  std::unique_ptr<TextFile> OpenAppend(std::string_view name, std::string* err) override;
  std::unique_ptr<TextFile> OpenNew(std::string_view name, std::string* err) override;
  bool Delete(std::string_view name, std::string* err) override;
  bool Rename(std::string_view from, std::string_view to, std::string* err) override;
  bool Copy(std::string_view from, std::string_view to, std::string* err) override;
  bool CopyBeside(std::string_view from, std::string_view to, std::string* err) override;
  bool ReplaceWithCopy(std::string_view from, std::string_view to, std::string* err) override;
  bool SyncFile(std::string_view name, std::string* err) override;
  bool SyncFolderOf(std::string_view name, std::string* err) override;
  std::string FileKey(std::string_view name) override;
  bool ChangeDir(std::string_view name, std::string* err) override;
  std::string CurrentDir() override { return cwd_; }
  FileInfo Stat(std::string_view name) override;
  std::string ExistingName(std::string_view name) override { return Resolve(name); }
  bool SetMode(std::string_view name, std::uint32_t mode, std::string* err) override;
  std::vector<std::string> List(std::string_view dir) override;
  int FileAttributes(std::string_view name) override;
  bool SetArchive(std::string_view name, bool set, std::string* err) override;
  void HoldWorkFile(std::string_view name) override { held_.insert(Resolve(name)); }
  void RemoveWorkFiles() override;
  void KeepWorkFiles() override { held_.clear(); }
  void HoldInterrupts(bool hold) override {
    log.push_back(hold ? "hold signals" : "release signals");
  }
  void MapDrives(const DosDrives& drives) override;
  const DosDrives& Drives() const override { return drives_; }
  FolderLockResult LockFoldersOf(const std::vector<std::string>& names,
                                 const std::function<void()>& on_wait) override;

  /// The home folder that "~" in a drive mapping stands for.
  static constexpr const char* kHome = "/home/user";

  /// The folders this run has locked, by their absolute paths.
  const std::set<std::string>& locked() const { return locked_; }

  /// The work files held, by their absolute paths.
  const std::set<std::string>& held() const { return held_; }

  /// Operations in order, as "delete NAME", "rename A B", "copy A B",
  /// "sync DIR", "cd DIR", "hold signals", "release signals".
  std::vector<std::string> log;

  struct Entry {
    std::string bytes;
    bool archive = true;
    std::uint32_t mode = 0644;
    bool foreign = false;
  };

 private:
  friend class MemoryTextFile;
  /// The absolute path a DOS name resolves to (existing spelling when found).
  std::string Resolve(std::string_view name) const;
  bool Broken(const std::string& path, std::string* err) const;
  std::unique_ptr<TextFile> OpenForWriting(std::string_view name, bool truncate, std::string* err);
  /// Shared, so that a link is two names for one entry.
  using Files = std::map<std::string, std::shared_ptr<Entry>>;
  /// The file `from` that is to go to `to`, or the end (with the reason) when
  /// either name is broken, `from` is missing, or `to` is a folder or has none.
  Files::iterator Source(const std::string& from, const std::string& to, std::string* err);

  std::string cwd_ = "/";
  Files files_;
  std::set<std::string> dirs_;
  std::map<std::string, std::string> broken_;
  std::set<std::string> held_;
  DosDrives drives_;
  std::set<std::string> locked_;
  std::map<std::string, std::function<bool()>> locked_elsewhere_;
};

}  // namespace velnor::platform
