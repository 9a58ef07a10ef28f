#pragma once

#include <string_view>

#include "core/run_context.h"

namespace velnor {

/// False when a line is to be left out of the main output: its first word holds
/// a run of `phazer` ">" (quoted too deeply), or the trimmed line starts with a
/// pattern of the reject list, both taken in capitals. Always true in the
/// post-edit pass and for a blank line.
bool KeepLine(const RunContext& ctx, std::string_view line, const RejectList& rejects, int phazer);

}  // namespace velnor
