#pragma once

#include <string_view>

#include "core/settings.h"

namespace velnor {

/// False when a line is to be left out of the main output: its first word holds
/// a run of `phazer` ">" (quoted too deeply), or the trimmed line starts with a
/// pattern of the reject list, both taken in capitals. Always true for a blank
/// line.
bool KeepLine(std::string_view line, const RejectList& rejects, int phazer);

}  // namespace velnor
