#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_drives.h"

namespace velnor::platform {

/// An open text file. Reading ends a line at CR LF, at a lone CR and at a lone
/// LF, as DOS programs read text; a last line without an ending is still a
/// line. Writing ends every line with CR LF. Failures are reported as false
/// with the system's reason in `Error()`.
class TextFile {
 public:
  virtual ~TextFile() = default;

  /// Reads the next line without its ending; false at end of file or on error.
  virtual bool ReadLine(std::string& line) = 0;
  /// Reads on past the next line that is `text` (which holds no CR or LF),
  /// as reading line by line would; false, at the end of the file, when no
  /// such line is left (or on a failure, which `Error()` then names).
  virtual bool SkipPastLine(std::string_view text) {
    std::string line;
    while (ReadLine(line))
      if (line == text) return true;
    return false;
  }
  virtual bool WriteLine(std::string_view line) = 0;
  /// `WriteLine`, with no call while the file's buffer has room for the line
  /// and its ending: every output line of a run comes this way.
  bool PutLine(std::string_view line) {
    const size_t n = line.size();
    if (n + 2 > static_cast<size_t>(put_end_ - put_)) return WriteLine(line);
    if (n != 0) std::memcpy(put_, line.data(), n);
    put_[n] = '\r';
    put_[n + 1] = '\n';
    put_ += n + 2;
    return true;
  }
  /// Writes raw bytes (no line ending added).
  virtual bool Write(std::string_view bytes) = 0;
  /// True at the end of the file; also after a failure to read, which
  /// `Error()` then names.
  virtual bool AtEnd() = 0;
  /// Length of the file in bytes; for a file being read, its length when it
  /// was opened (or what has been read of it, when that is more).
  virtual std::int64_t Length() = 0;
  /// Bytes consumed so far by reading (what DOS's SEEK reports, less one).
  virtual std::int64_t Position() = 0;
  virtual bool Rewind() = 0;
  /// Goes on reading at byte `position` of a file being read (0 is its start).
  virtual bool Seek(std::int64_t position) = 0;
  /// Pushes written data to the disk (fsync for real files).
  virtual bool Sync() = 0;
  /// Hands everything written to the system and starts it on its way to the
  /// disk without waiting; a later sync of the file then finds it there. For
  /// several files that must all be durable, this first for each makes the
  /// syncs cost about one.
  virtual bool StartSync() { return Sync(); }
  /// Waits until what was written in the background is with the system;
  /// false when a write of it failed, which `Error()` then names.
  virtual bool Settle() { return true; }
  virtual bool Close() = 0;
  /// The reason of the last failure, as the system words it.
  virtual const std::string& Error() const = 0;

 protected:
  /// The room in the file's buffer that `PutLine` fills: the next byte and
  /// the end. A file without such a buffer leaves both null, so that every
  /// line goes to `WriteLine`.
  char* put_ = nullptr;
  char* put_end_ = nullptr;
};

/// What a directory entry is, for the attribute emulation and the help viewer.
struct FileInfo {
  bool exists = false;
  bool directory = false;
  bool read_only = false;
  /// A device, a FIFO or a socket: no file may take its place.
  bool special = false;
  std::int64_t size = 0;
  std::uint32_t mode = 0;  ///< permission bits
  /// Another user's, not the one the program runs as.
  bool foreign = false;
  /// The name itself is a symbolic link; the rest tells what it leads to.
  bool link = false;
  /// Why the file could not be looked at, when it may still be there (a
  /// disk error, say); empty when it was looked at or is plainly missing.
  std::string error;
};

/// How taking the locks of a run's folders ended.
struct FolderLockResult {
  bool held = true;
  /// The folder another run kept past the wait (a full host path), when not held.
  std::string busy_folder;
};

/// The DOS file services. Every name is a DOS name: "\" separators, an optional
/// drive letter that stands for its mapped folder or is dropped, components
/// found without regard to case when the exact spelling is missing, and "NUL"
/// as the null device.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual std::unique_ptr<TextFile> OpenRead(std::string_view name, std::string* err) = 0;
  /// Creates the file or truncates it.
  virtual std::unique_ptr<TextFile> OpenWrite(std::string_view name, std::string* err) = 0;
  /// Creates the file afresh: an existing file or link of that name is removed
  /// first, never written through.
  virtual std::unique_ptr<TextFile> OpenNew(std::string_view name, std::string* err) = 0;
  virtual std::unique_ptr<TextFile> OpenAppend(std::string_view name, std::string* err) = 0;

  virtual bool Delete(std::string_view name, std::string* err) = 0;
  /// Renames, replacing an existing target (POSIX rename semantics).
  virtual bool Rename(std::string_view from, std::string_view to, std::string* err) = 0;
  virtual bool Copy(std::string_view from, std::string_view to, std::string* err) = 0;
  /// Writes a copy of `from` under `to`'s staging name, synced, with its
  /// permissions and times, as a work file (below).
  virtual bool CopyBeside(std::string_view from, std::string_view to, std::string* err) = 0;
  /// Puts a copy of `from` in the place of `to` so that `to` names the old or
  /// the new file at every instant: `CopyBeside`, then renamed over `to`.
  virtual bool ReplaceWithCopy(std::string_view from, std::string_view to, std::string* err) = 0;
  /// Announces that `CopyBeside(from, to)` will follow: the copy may be made
  /// now, as a work file beside `to`, and sent on its way to the disk, so that
  /// `CopyBeside` later only waits for what is left of it. It takes the copy
  /// only while `from` is unchanged; nothing changes under `to`. A prepared
  /// copy that nothing took goes with `RemoveWorkFiles`.
  virtual void PrepareCopy(std::string_view from, std::string_view to) {
    (void)from;
    (void)to;
  }
  /// Makes a written file's data durable (after `TextFile::StartSync`).
  virtual bool SyncFile(std::string_view name, std::string* err) = 0;
  /// Makes the renames and creations in the folder holding `name` durable.
  virtual bool SyncFolderOf(std::string_view name, std::string* err) = 0;
  /// What a name leads to, for telling whether two names are one file: the
  /// device and inode where it exists, else its folder (by its identity) and
  /// the name in capitals. Empty for the null device and for a name that
  /// leads nowhere, which are the same as no file.
  virtual std::string FileKey(std::string_view name) = 0;
  /// False when the folders holding the two names are on different file
  /// systems, so that no rename can move a file from one name to the other;
  /// true otherwise, also when a folder cannot be looked up (the rename then
  /// says why).
  virtual bool OnOneFileSystem(std::string_view a, std::string_view b) {
    (void)a;
    (void)b;
    return true;
  }
  /// False, with the reason, when the folder of an existing file would refuse
  /// a rename over it: a folder the user may not write, or one with the
  /// sticky bit (as /tmp) where neither the file nor the folder is the user's.
  virtual bool MayReplace(std::string_view name, std::string* err) {
    (void)name;
    (void)err;
    return true;
  }
  /// True when the two names lead to one file (by `FileKey`).
  bool SameFile(std::string_view a, std::string_view b) {
    std::string key = FileKey(a);
    return !key.empty() && key == FileKey(b);
  }
  virtual bool ChangeDir(std::string_view name, std::string* err) = 0;
  /// The current directory as a host path.
  virtual std::string CurrentDir() = 0;
  /// Changes to a folder named as `CurrentDir` names it: a host path, taken
  /// as it is (a "\" in it is part of a name there, no separator).
  virtual bool ReturnToDir(std::string_view path, std::string* err) { return ChangeDir(path, err); }
  virtual FileInfo Stat(std::string_view name) = 0;
  /// `Stat` and `FileKey` (into `key`) of one name, looked up once.
  virtual FileInfo StatWithKey(std::string_view name, std::string* key) {
    *key = FileKey(name);
    return Stat(name);
  }
  /// The name of an existing file as the host spells it, so that a file put
  /// in its place can keep that spelling; the name itself when none exists.
  virtual std::string ExistingName(std::string_view name) = 0;
  virtual bool SetMode(std::string_view name, std::uint32_t mode, std::string* err) = 0;
  /// Names of the entries of a directory, sorted.
  virtual std::vector<std::string> List(std::string_view dir) = 0;

  /// The DOS attribute word: 32 archive, 16 directory, 1 read-only; -1 when the
  /// file cannot be read.
  virtual int FileAttributes(std::string_view name) = 0;
  /// ATTRIB -A (clear = true) records the file's identity; +A drops the record.
  virtual bool SetArchive(std::string_view name, bool set, std::string* err) = 0;

  // Work files: what a run creates only to put in place later ("temp2", the
  // files written under their staging names). A held file is removed should a
  // signal end the program, or the run end without putting it in place
  // (`RemoveWorkFiles`), by the path it had when it was held, whatever folder
  // the run is in by then. Renaming or deleting it lets it go.

  /// Holds a file, before it is created.
  virtual void HoldWorkFile(std::string_view name) = 0;
  /// Removes every work file still held.
  virtual void RemoveWorkFiles() = 0;
  /// Lets go of every work file still held: it stays where it is.
  virtual void KeepWorkFiles() = 0;
  /// While true, the signals that would end the program wait, so that files
  /// put in place one after another are all replaced or none is.
  virtual void HoldInterrupts(bool hold) = 0;

  /// From now on a name that begins with a mapped letter and a colon lies in
  /// that letter's folder, resolved now: "~" is the home folder, a relative
  /// folder lies in the current one.
  virtual void MapDrives(const DosDrives& drives) = 0;
  /// The mapping in force, its folders full paths.
  virtual const DosDrives& Drives() const = 0;

  /// One run at a time: takes an exclusive lock on each folder holding one
  /// of `names`, besides those held already, and keeps them all until the
  /// program ends (a lock dies with its process). A folder another run holds
  /// is waited for a few seconds; `on_wait` is called again and again while
  /// it waits, the first time when the wait begins. Empty names and the null
  /// device have no folder.
  virtual FolderLockResult LockFoldersOf(const std::vector<std::string>& names,
                                         const std::function<void()>& on_wait) = 0;
};

/// -1 when `bit` of `value` is set, else 0.
inline int BitTest(int value, int bit) {
  return (value >> bit) & 1 ? -1 : 0;
}

}  // namespace velnor::platform
