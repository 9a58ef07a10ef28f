#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velnor::platform {

/// A DOS command line taken apart: its words, split at blanks and tabs with no
/// quoting or other interpretation, and whether it ended by sending its output
/// to the null device (">NUL", "> NUL" or "word>NUL", in any case).
struct CommandWords {
  std::vector<std::string> words;
  bool output_to_null = false;
};

CommandWords SplitCommandLine(std::string_view line);

}  // namespace velnor::platform
