/*
 * Turns a command word into the path of a runnable file, asking the disk afresh on each call. A
 * word with a slash or backslash is converted by HostPath and tested alone. Any other word goes
 * through the folders in order until FindInFolder gives a hit, so a match in other case in an
 * early folder beats the exact spelling in a later one.
 */
#include "platform/program_search.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host_path.h"

namespace velnor::platform {

namespace {

bool IsExecutable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> FindInFolder(const std::string& dir, std::string_view word) {
  std::string prefix = dir.empty() ? "./" : (dir.back() == '/' ? dir : dir + "/");
  std::string exact = prefix + std::string(word);
  if (IsExecutable(exact)) return exact;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    // readdir promises no order, so the smallest name is kept; the file checks come last because
    // they cost system calls.
    if (SameIgnoringCase(name, word) && (!best || name < *best) &&
        IsExecutable(prefix + std::string(name)))
      best = std::string(name);
  }
  closedir(d);
  if (!best) return std::nullopt;
  return prefix + *best;
}

}  // namespace

std::optional<std::string> FindProgram(std::string_view word, std::string_view search_path) {
  if (word.empty()) return std::nullopt;
  if (word.find_first_of("/\\") != std::string_view::npos) {
    std::string path = HostPath(word);
    if (path.find('/') == std::string::npos) path = "./" + path;
    if (IsExecutable(path)) return path;
    return std::nullopt;
  }
  size_t pos = 0;
  for (;;) {
    size_t colon = search_path.find(':', pos);
    size_t end = colon == std::string_view::npos ? search_path.size() : colon;
    if (auto found = FindInFolder(std::string(search_path.substr(pos, end - pos)), word))
      return found;
    if (colon == std::string_view::npos) return std::nullopt;
    // After a trailing colon pos equals the size, where substr still gives an empty entry.
    pos = colon + 1;
  }
}

}  // namespace velnor::platform
