#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velnor {

/// The version line, as the title screen shows it (α in UTF-8), and as a
/// terminal whose locale is not UTF-8 can show it.
inline constexpr const char* kVersionText = "Velnor 2, Version 1.11 \xCE\xB1";
inline constexpr const char* kAsciiVersionText = "Velnor 2, Version 1.11 alpha";

/// The text to print for a command line of exactly "--help" or "--version";
/// nothing for every other command line, which the mail reader may pass.
/// `utf8` says the terminal's locale is UTF-8.
std::optional<std::string> ProgramInfo(const std::vector<std::string>& arguments, bool utf8);

}  // namespace velnor
