#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/version.h"

namespace velnor {

/// The version line, as the title screen shows it (α in UTF-8).
inline constexpr const char* kVersionText = "Velnor 2, Version " VELNOR_VERSION " \xCE\xB1";

/// The text to print for a command line of exactly "--help" or "--version";
/// nothing for every other command line, which the mail reader may pass.
std::optional<std::string> ProgramInfo(const std::vector<std::string>& arguments);

}  // namespace velnor
