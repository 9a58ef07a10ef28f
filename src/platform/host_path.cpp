#include "platform/host_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/cp437.h"

namespace velnor::platform {

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string out = dir;
  if (out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

/// Calls `take` with each entry of `dir` but "." and ".."; false when the
/// folder cannot be read, also part of the way through.
template <typename Take>
bool ReadFolder(const std::string& dir, Take take) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  // The end of the entries and a failure to read on both give no entry.
  errno = 0;
  while (dirent* e = readdir(d)) {
    std::string_view entry = e->d_name;
    if (entry != "." && entry != "..") take(entry);
    errno = 0;
  }
  const bool whole = errno == 0;
  closedir(d);
  return whole;
}

/// The first entry of `dir`, in sorted order, that equals `name` without
/// regard to case.
std::optional<std::string> FindIgnoringCase(const std::string& dir, std::string_view name,
                                            FolderIndex* index,
                                            std::optional<struct stat>* folder) {
  if (index) return index->Find(dir, name, folder);
  std::optional<std::string> best;
  ReadFolder(dir, [&](std::string_view entry) {
    if (SameIgnoringCase(entry, name) && (!best || entry < *best)) best = std::string(entry);
  });
  return best;
}

}  // namespace

std::optional<std::string> FolderIndex::Find(const std::string& dir, std::string_view name,
                                             std::optional<struct stat>* folder_stat) {
  struct stat st {};
  if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return std::nullopt;
  if (folder_stat) *folder_stat = st;
  const std::array<std::int64_t, 6> stamp = {
      static_cast<std::int64_t>(st.st_dev),         static_cast<std::int64_t>(st.st_ino),
      static_cast<std::int64_t>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec,
      static_cast<std::int64_t>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec};
  auto it = std::find_if(folders_.begin(), folders_.end(), [&](const Folder& f) {
    return f.stamp[0] == stamp[0] && f.stamp[1] == stamp[1];
  });
  if (it == folders_.end() || it->stamp != stamp) {
    // Read after the times were taken: a change meanwhile makes them differ
    // at the next look.
    Folder folder;
    folder.stamp = stamp;
    if (!ReadFolder(dir, [&](std::string_view entry) {
          auto [at, added] = folder.by_capitals.try_emplace(Capitals(entry), entry);
          if (!added && entry < at->second) at->second = std::string(entry);
        }))
      return std::nullopt;
    if (it == folders_.end())
      it = folders_.insert(folders_.end(), std::move(folder));
    else
      *it = std::move(folder);
  }
  auto found = it->by_capitals.find(Capitals(name));
  if (found == it->by_capitals.end()) return std::nullopt;
  return found->second;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ToCapital(a[i]) != ToCapital(b[i])) return false;
  return true;
}

bool IsNullDevice(std::string_view name) {
  return SameIgnoringCase(name, "NUL");
}

std::string DosToHostName(std::string_view name, const DosDrives* drives) {
  std::string out;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    const std::string* folder = drives ? drives->Folder(name[0]) : nullptr;
    name.remove_prefix(2);
    if (folder) {
      // "C:" and "C:\" are the folder itself, "C:NAME" a name in it.
      out = *folder;
      const bool separated = !name.empty() && (name[0] == '\\' || name[0] == '/');
      if (out.back() == '/' && separated) name.remove_prefix(1);
      if (!name.empty() && !separated && out.back() != '/') out.push_back('/');
    }
  }
  out.append(name);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string HostPath(std::string_view dos_name, FolderIndex* index, const DosDrives* drives,
                     PathLook* look) {
  if (look) *look = PathLook{};
  std::string path = DosToHostName(dos_name, drives);
  if (path.empty()) return path;
  struct stat whole {};
  if (lstat(path.c_str(), &whole) == 0) {
    if (look) *look = PathLook{true, true, 0, whole, std::nullopt};
    return path;
  }
  const int missing = errno;

  std::string out = path[0] == '/' ? "/" : "";
  bool searching = true;              // false once a folder on the way is missing
  std::optional<struct stat> folder;  // of the whole path, searched for in vain
  size_t pos = 0;
  while (pos < path.size()) {
    size_t slash = path.find('/', pos);
    size_t end = slash == std::string::npos ? path.size() : slash;
    std::string_view part = std::string_view(path).substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) continue;
    std::string next = Join(out, part);
    // The whole path, as written, is known to be missing.
    if (searching && part != "." && part != ".." && (next == path || !Exists(next))) {
      std::optional<struct stat> searched;
      if (auto match = FindIgnoringCase(out, part, index, &searched))
        next = Join(out, *match);
      else {
        if (next == path) folder = searched;
        searching = false;
      }
    }
    out = std::move(next);
  }
  if (path.back() == '/' && (out.empty() || out.back() != '/')) out.push_back('/');
  // Spelt as written, the path is the one found missing above.
  if (look && out == path) *look = PathLook{true, false, missing, {}, folder};
  return out;
}

std::string DosFolderOf(std::string_view name) {
  // The last part follows the last separator, or a drive letter and colon.
  size_t cut = name.find_last_of("\\/");
  size_t base = cut == std::string_view::npos ? 0 : cut + 1;
  if (base == 0 && DosToHostName(name).size() < name.size()) base = 2;
  return std::string(name.substr(0, base));
}

std::string StagingName(std::string_view name) {
  if (IsNullDevice(name)) return std::string(name);
  const std::string folder = DosFolderOf(name);
  return folder + std::string(kStagingPrefix) + std::string(name.substr(folder.size()));
}

bool IsStagingName(std::string_view name) {
  const std::string base = BaseNameOf(DosToHostName(name));
  return SameIgnoringCase(std::string_view(base).substr(0, kStagingPrefix.size()), kStagingPrefix);
}

std::string DirectoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace velnor::platform
