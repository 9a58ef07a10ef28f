#pragma once

// What the whole-run tests share: where the programs are built, and the lines
// of what a run wrote.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace velnor {

/// The folder of the running test, where velnor2 and its companions are built.
inline std::string BuildDir() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

/// The CR LF lines of `bytes`; a last line without its ending counts too.
inline std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace velnor
