#pragma once

// Test support: whole files on the host's disk, and the repository's folder
// (for fixtures), found from VELNOR_SOURCE or from where this file lives.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace velnor::platform {

inline std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Writes the bytes, creating the file's folders.
inline void WriteHostFile(const std::filesystem::path& path, std::string_view bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::filesystem::path SourceDir() {
  if (const char* source = std::getenv("VELNOR_SOURCE")) return source;
  return std::filesystem::path(__FILE__).parent_path() / "../../..";
}

}  // namespace velnor::platform
