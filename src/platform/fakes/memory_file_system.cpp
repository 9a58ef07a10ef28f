/*
 * Keeps a whole file system in maps keyed by absolute path, so that code under test can open,
 * copy, rename and delete files without a disk. Nearly every call first turns its DOS name into
 * such a path with Resolve, then consults broken_ for a failure the test has planned, then works
 * on files_ and dirs_. Entries are shared pointers: two linked names point to one entry, and
 * replacing an entry parts them while changing it does not. An open MemoryTextFile keeps only the
 * path and looks the entry up again at each read or write.
 */
#include "platform/fakes/memory_file_system.h"

#include <algorithm>
#include <cstdint>

#include "platform/cp437.h"
#include "platform/host_path.h"

namespace velnor::platform {

namespace {

// The folder part of an absolute path: "/a/b" gives "/a", while "/a" and "/" both give "/". Loops
// that climb with it therefore end at "/".
std::string Parent(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

}  // namespace

/// A file held in memory. Writes go to the entry at once, so a test sees them
/// while the file is open; a closed or deleted entry is left alone.
class MemoryTextFile final : public TextFile {
 public:
  // With `nul` set the path is not used: reads find nothing and writes are accepted and dropped.
  MemoryTextFile(MemoryFileSystem* fs, std::string path, bool nul)
      : fs_(fs), path_(std::move(path)), nul_(nul) {}

  // Traced on "a\r\nb": the first call gives "a" and moves pos_ from 0 to 3, past both end bytes;
  // the second gives "b" and leaves pos_ at 4, the size; the third returns false. A last line
  // without an ending still counts as a line.
  bool ReadLine(std::string& line) override {
    const std::string& b = Bytes();
    line.clear();
    if (pos_ >= b.size()) return false;
    // CR LF, a lone CR and a lone LF each end a line, as in the real files.
    size_t end = std::min(b.find_first_of("\r\n", pos_), b.size());
    line.assign(b, pos_, end - pos_);
    pos_ = end + 1;
    if (end < b.size() && b[end] == '\r' && pos_ < b.size() && b[pos_] == '\n') ++pos_;
    // A last line without an ending puts pos_ one past the size; this brings it back, so that
    // Position does not exceed Length.
    pos_ = std::min(pos_, b.size());
    return true;
  }
  bool WriteLine(std::string_view line) override { return Write(line) && Write("\r\n"); }
  // Bytes go at the end of the entry wherever pos_ stands, and pos_ does not move. A file deleted
  // while open fails here, because the path no longer finds an entry.
  bool Write(std::string_view bytes) override {
    if (nul_) return true;
    auto it = fs_->files_.find(path_);
    if (it == fs_->files_.end()) {
      error_ = "No such file or directory";
      return false;
    }
    it->second->bytes.append(bytes);
    it->second->archive = true;
    return true;
  }
  bool AtEnd() override { return pos_ >= Bytes().size(); }
  std::int64_t Length() override { return static_cast<std::int64_t>(Bytes().size()); }
  std::int64_t Position() override { return static_cast<std::int64_t>(pos_); }
  bool Rewind() override {
    pos_ = 0;
    return true;
  }
  // The position is not clipped to the length; beyond the end, ReadLine returns false and AtEnd
  // returns true.
  bool Seek(std::int64_t position) override {
    pos_ = static_cast<size_t>(position);
    return true;
  }
  bool Sync() override { return true; }
  bool Close() override { return true; }
  const std::string& Error() const override { return error_; }

 private:
  // Looks the entry up afresh, so bytes written through another open file or a linked name are
  // seen at once. A missing file reads as empty; the static string gives the returned reference
  // something that outlives the call.
  const std::string& Bytes() {
    static const std::string kEmpty;
    if (nul_) return kEmpty;
    auto it = fs_->files_.find(path_);
    return it == fs_->files_.end() ? kEmpty : it->second->bytes;
  }

  MemoryFileSystem* fs_;
  std::string path_;
  bool nul_;
  size_t pos_ = 0;
  std::string error_;
};

// The mapping is resolved against the folder current at this moment; a later ChangeDir does not
// resolve it again.
void MemoryFileSystem::MapDrives(const DosDrives& drives) {
  drives_ = drives.Resolved(kHome, cwd_);
}

MemoryFileSystem::MemoryFileSystem() {
  dirs_.insert("/");
}

// Walks the name part by part, keeping in `path` the absolute path so far, with the root held as
// an empty string so that adding "/" and a part never doubles the slash. With the current folder
// "/work" and an existing "/work/Data", the host name "data/new.txt" becomes "/work/Data/new.txt":
// the known part takes its stored spelling, the unknown one stays as given.
std::string MemoryFileSystem::Resolve(std::string_view name) const {
  std::string n = DosToHostName(name, &drives_);
  std::string path = !n.empty() && n[0] == '/' ? "" : (cwd_ == "/" ? "" : cwd_);
  size_t i = 0;
  while (i <= n.size()) {
    size_t j = n.find('/', i);
    if (j == std::string::npos) j = n.size();
    std::string part = n.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Going up from the root stays at the root, and "/" is turned back into the empty form the
      // loop expects.
      path = Parent(path.empty() ? "/" : path);
      if (path == "/") path.clear();
      continue;
    }
    std::string exact = path + "/" + part;
    if (!files_.count(exact) && !dirs_.count(exact)) {
      // Look for the component without regard to case, first match in order.
      for (const auto& [p, e] : files_)
        if (SameIgnoringCase(p, exact)) {
          exact = p;
          break;
        }
      for (const auto& d : dirs_)
        if (SameIgnoringCase(d, exact)) {
          exact = d;
          break;
        }
    }
    path = exact;
  }
  return path.empty() ? "/" : path;
}

// Matches the one resolved path exactly, so breaking a folder does not break the files in it.
// `err` is written only when the name is broken.
bool MemoryFileSystem::Broken(const std::string& path, std::string* err) const {
  auto it = broken_.find(path);
  if (it == broken_.end()) return false;
  if (err) *err = it->second;
  return true;
}

// Puts a fresh entry in place, with mode 0644 and no foreign mark. If the name was linked, the
// other name keeps the old entry and its old bytes.
void MemoryFileSystem::Put(std::string_view name, std::string_view bytes) {
  std::string path = Resolve(name);
  for (std::string d = Parent(path); d != "/"; d = Parent(d)) dirs_.insert(d);
  files_[path] = std::make_shared<Entry>(Entry{std::string(bytes), true, 0644});
}

std::string MemoryFileSystem::Get(std::string_view name) const {
  auto it = files_.find(Resolve(name));
  return it == files_.end() ? std::string() : it->second->bytes;
}

bool MemoryFileSystem::Exists(std::string_view name) const {
  return files_.count(Resolve(name)) != 0;
}

void MemoryFileSystem::MakeDir(std::string_view name) {
  std::string path = Resolve(name);
  for (std::string d = path; d != "/"; d = Parent(d)) dirs_.insert(d);
}

// The name is resolved now, and need not exist yet: breaking a missing file makes its later
// creation fail.
void MemoryFileSystem::Break(std::string_view name, std::string reason) {
  broken_[Resolve(name)] = std::move(reason);
}

// Both names now share one entry, so mode and archive flag are common too. `name` must exist, as
// at() throws otherwise; the alias's folder is not created.
void MemoryFileSystem::Link(std::string_view name, std::string_view alias) {
  files_[Resolve(alias)] = files_.at(Resolve(name));
}

void MemoryFileSystem::LockElsewhere(std::string_view folder, std::function<bool()> still_held) {
  locked_elsewhere_[Resolve(folder)] = std::move(still_held);
}

// Locks the parent folder of each name once; empty names, the null device, folders that don't
// exist and folders already locked are passed over. If `still_held` says true twice and then
// false, `on_wait` runs twice and the lock is taken on the third question. Ten times true gives up
// and reports the folder.
FolderLockResult MemoryFileSystem::LockFoldersOf(const std::vector<std::string>& names,
                                                 const std::function<void()>& on_wait) {
  constexpr int kTries = 10;
  for (const std::string& name : names) {
    if (name.empty() || IsNullDevice(name)) continue;
    const std::string folder = Parent(Resolve(name));
    if (!dirs_.count(folder) || locked_.count(folder)) continue;
    if (auto other = locked_elsewhere_.find(folder); other != locked_elsewhere_.end()) {
      int tries = 0;
      for (; tries < kTries && other->second(); ++tries)
        if (on_wait) on_wait();
      if (tries == kTries) return {false, folder};
      // The other run has let go, so its callback is forgotten.
      locked_elsewhere_.erase(other);
    }
    locked_.insert(folder);
  }
  return {};
}

// Only sets the mark that Stat reports; opening and writing do not look at it. The file must
// exist, or at() throws.
void MemoryFileSystem::GiveToAnotherUser(std::string_view name) {
  files_.at(Resolve(name))->foreign = true;
}

// The null device is caught before Resolve, which would treat it as a plain file name. A planned
// failure comes before the check for existence, so its reason wins even for a missing file.
std::unique_ptr<TextFile> MemoryFileSystem::OpenRead(std::string_view name, std::string* err) {
  if (IsNullDevice(name)) return std::make_unique<MemoryTextFile>(this, "", true);
  std::string path = Resolve(name);
  if (Broken(path, err)) return nullptr;
  if (!files_.count(path)) {
    if (err) *err = dirs_.count(path) ? "Is a directory" : "No such file or directory";
    return nullptr;
  }
  return std::make_unique<MemoryTextFile>(this, path, false);
}

std::unique_ptr<TextFile> MemoryFileSystem::OpenWrite(std::string_view name, std::string* err) {
  return OpenForWriting(name, true, err);
}

std::unique_ptr<TextFile> MemoryFileSystem::OpenAppend(std::string_view name, std::string* err) {
  return OpenForWriting(name, false, err);
}

std::unique_ptr<TextFile> MemoryFileSystem::OpenForWriting(std::string_view name, bool truncate,
                                                           std::string* err) {
  if (IsNullDevice(name)) return std::make_unique<MemoryTextFile>(this, "", true);
  std::string path = Resolve(name);
  if (Broken(path, err)) return nullptr;
  if (!dirs_.count(Parent(path))) {
    if (err) *err = "No such file or directory";
    return nullptr;
  }
  // An existing entry is reused, so linked names see the truncation and the mode and foreign mark
  // survive. For a new path operator[] leaves a null pointer, which the next line fills.
  auto& e = files_[path];
  if (!e) e = std::make_shared<Entry>();
  if (truncate) e->bytes.clear();
  e->archive = true;
  return std::make_unique<MemoryTextFile>(this, path, false);
}

std::unique_ptr<TextFile> MemoryFileSystem::OpenNew(std::string_view name, std::string* err) {
  if (IsNullDevice(name)) return std::make_unique<MemoryTextFile>(this, "", true);
  std::string path = Resolve(name);
  if (dirs_.count(path)) {
    if (err) *err = "Is a directory";
    return nullptr;
  }
  if (Broken(path, err)) return nullptr;
  // Dropping the old entry first makes OpenForWriting create a new one, with default mode and no
  // foreign mark; a linked name keeps the old contents.
  files_.erase(path);
  return OpenForWriting(name, true, err);
}

bool MemoryFileSystem::Delete(std::string_view name, std::string* err) {
  std::string path = Resolve(name);
  // Logged before the outcome is known, so failed attempts appear in the log too.
  log.push_back("delete " + path);
  if (Broken(path, err)) return false;
  // Removes this name only; a linked name still holds the entry.
  if (!files_.erase(path)) {
    if (err) *err = "No such file or directory";
    return false;
  }
  held_.erase(path);
  return true;
}

// Removes what is still held, in path order, without asking broken_.
void MemoryFileSystem::RemoveWorkFiles() {
  for (const std::string& path : held_) {
    log.push_back("delete " + path);
    files_.erase(path);
  }
  held_.clear();
}

// Shared checks of Rename and the copies; a planned failure is reported first. An existing file at
// `to` is no obstacle, as the callers replace it.
MemoryFileSystem::Files::iterator MemoryFileSystem::Source(const std::string& from,
                                                           const std::string& to,
                                                           std::string* err) {
  if (Broken(from, err) || Broken(to, err)) return files_.end();
  auto it = files_.find(from);
  if (it == files_.end() || !dirs_.count(Parent(to))) {
    if (err) *err = "No such file or directory";
    return files_.end();
  }
  if (dirs_.count(to)) {
    if (err) *err = "Is a directory";
    return files_.end();
  }
  return it;
}

bool MemoryFileSystem::Rename(std::string_view from, std::string_view to, std::string* err) {
  std::string a = Resolve(from), b = Resolve(to);
  log.push_back("rename " + a + " " + b);
  auto it = Source(a, b, err);
  if (it == files_.end()) return false;
  // The entry is taken out before the old name is erased, so renaming a file to itself keeps it.
  // Mode, flags and links move along with the entry.
  auto e = std::move(it->second);
  files_.erase(it);
  files_[b] = std::move(e);
  // A work file renamed to its final name is no longer held, so RemoveWorkFiles leaves it alone.
  held_.erase(a);
  return true;
}

bool MemoryFileSystem::Copy(std::string_view from, std::string_view to, std::string* err) {
  std::string a = Resolve(from), b = Resolve(to);
  auto it = Source(a, b, err);
  if (it == files_.end()) return false;
  // A new entry with the source's bytes and mode, the archive flag set and no foreign mark. Unlike
  // the two copies below, this one adds nothing to the log.
  files_[b] = std::make_shared<Entry>(Entry{it->second->bytes, true, it->second->mode});
  return true;
}

bool MemoryFileSystem::CopyBeside(std::string_view from, std::string_view to, std::string* err) {
  if (IsNullDevice(to)) return true;
  std::string a = Resolve(from), b = Resolve(StagingName(to));
  log.push_back("copy " + a + " " + b);
  auto it = Source(a, b, err);
  if (it == files_.end()) return false;
  // Held only once Source has agreed, so a refused copy leaves nothing to remove.
  held_.insert(b);
  files_[b] = std::make_shared<Entry>(*it->second);
  return true;
}

bool MemoryFileSystem::ReplaceWithCopy(std::string_view from, std::string_view to,
                                       std::string* err) {
  if (IsNullDevice(to)) return true;
  std::string a = Resolve(from), b = Resolve(to);
  log.push_back("copy " + a + " " + b);
  auto it = Source(a, b, err);
  if (it == files_.end()) return false;
  // Copies the whole entry, archive flag and foreign mark included. The target gets an entry of
  // its own, so names linked to the old target keep the old bytes.
  files_[b] = std::make_shared<Entry>(*it->second);
  return true;
}

bool MemoryFileSystem::SyncFile(std::string_view name, std::string* err) {
  if (IsNullDevice(name)) return true;
  std::string path = Resolve(name);
  log.push_back("sync " + path);
  // A broken name fails what opens, makes, moves or removes a file; the data
  // of one already written always reaches the memory.
  if (files_.count(path)) return true;
  if (err) *err = "No such file or directory";
  return false;
}

bool MemoryFileSystem::SyncFolderOf(std::string_view name, std::string* err) {
  if (IsNullDevice(name)) return true;
  std::string dir = Parent(Resolve(name));
  log.push_back("sync " + dir);
  // Fails only when the folder itself was broken; whether it exists is not checked.
  return !Broken(dir, err);
}

// Equal keys mean the same file under two names. The key is the entry's address, so it changes
// when Put or OpenNew replaces the entry.
std::string MemoryFileSystem::FileKey(std::string_view name) {
  if (IsNullDevice(name)) return {};
  std::string path = Resolve(name);
  auto it = files_.find(path);
  // The entry itself, which links share; else the name, in capitals.
  if (it != files_.end())
    return "entry " + std::to_string(reinterpret_cast<std::uintptr_t>(it->second.get()));
  return "name " + Capitals(path);
}

bool MemoryFileSystem::ChangeDir(std::string_view name, std::string* err) {
  std::string path = Resolve(name);
  log.push_back("cd " + path);
  if (Broken(path, err)) return false;
  if (!dirs_.count(path)) {
    if (err) *err = "No such file or directory";
    return false;
  }
  // Holds the stored spelling of the folder, and later relative names start from it.
  cwd_ = path;
  return true;
}

FileInfo MemoryFileSystem::Stat(std::string_view name) {
  std::string path = Resolve(name);
  FileInfo info;
  if (dirs_.count(path)) {
    info.exists = info.directory = true;
    info.mode = 0755;
    return info;
  }
  auto it = files_.find(path);
  // A missing file gets the default FileInfo, without an error.
  if (it == files_.end()) return info;
  info.exists = true;
  info.size = static_cast<std::int64_t>(it->second->bytes.size());
  info.mode = it->second->mode;
  // 0200 is the owner's write bit: mode 0444 is read-only, 0644 is not.
  info.read_only = (it->second->mode & 0200) == 0;
  info.foreign = it->second->foreign;
  return info;
}

bool MemoryFileSystem::SetMode(std::string_view name, std::uint32_t mode, std::string* err) {
  auto it = files_.find(Resolve(name));
  if (it == files_.end()) {
    if (err) *err = "No such file or directory";
    return false;
  }
  it->second->mode = mode;
  return true;
}

std::vector<std::string> MemoryFileSystem::List(std::string_view dir) {
  std::string path = Resolve(dir);
  // The root already ends in a slash; "//" would match no path.
  std::string prefix = path == "/" ? "/" : path + "/";
  std::vector<std::string> names;
  // Only files directly in the folder, in path order: for "/a", "/a/b.txt" gives "b.txt", while
  // "/a/sub/c.txt" has a further slash and is left out.
  for (const auto& [p, e] : files_)
    if (p.rfind(prefix, 0) == 0 && p.find('/', prefix.size()) == std::string::npos)
      names.push_back(p.substr(prefix.size()));
  return names;
}

// DOS attribute bits: 16 for a folder, 32 for archive, 1 for read-only; -1 means missing. An
// archived file of mode 0444 gives 33.
int MemoryFileSystem::FileAttributes(std::string_view name) {
  std::string path = Resolve(name);
  if (dirs_.count(path)) return 16;
  auto it = files_.find(path);
  if (it == files_.end()) return -1;
  int attr = it->second->archive ? 32 : 0;
  if ((it->second->mode & 0200) == 0) attr |= 1;
  return attr;
}

bool MemoryFileSystem::SetArchive(std::string_view name, bool set, std::string* err) {
  auto it = files_.find(Resolve(name));
  if (it == files_.end()) {
    if (err) *err = "No such file or directory";
    return false;
  }
  // Clearing it lasts until the next write, which sets it again.
  it->second->archive = set;
  return true;
}

}  // namespace velnor::platform
