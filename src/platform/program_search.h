#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velnor::platform {

/// The executable a command word names. A word holding "/" or "\" is a DOS
/// name of the program itself; any other word is looked up in each folder of
/// `search_path` (PATH; an empty entry is the current folder) in turn, the
/// exact spelling first, then the first name in sorted order that matches it
/// without regard to case, so "PKZIP" finds `pkzip`.
std::optional<std::string> FindProgram(std::string_view word, std::string_view search_path);

}  // namespace velnor::platform
