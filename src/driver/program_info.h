#pragma once

#include <optional>
#include <string>

#include "driver/command_line.h"

namespace velnor {

/// The version line, as the title screen shows it (α in UTF-8), and as a
/// terminal whose locale is not UTF-8 can show it; VELNOR_VERSION is the
/// project's, from the build.
inline constexpr const char* kVersionText = "Velnor 2, Version " VELNOR_VERSION " \xCE\xB1";
inline constexpr const char* kAsciiVersionText = "Velnor 2, Version " VELNOR_VERSION " alpha";

/// The usage text, its options from the table of known options.
std::string UsageText();

/// The text to print for --help or --version (-h, -V); nothing when the
/// arguments ask for neither. `utf8` says the terminal's locale is UTF-8.
std::optional<std::string> ProgramInfo(const ParsedArguments& arguments, bool utf8);

}  // namespace velnor
