#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/run_context.h"

namespace velnor {

inline constexpr std::string_view kConfigFileName = "VELNOR.CFG";

/// Fills the settings and the reject list from "VELNOR.CFG" and closes every
/// open file; without the file, the first-run set-up supplies the settings.
/// A value means the run has ended (the first-run set-up can end it). A read
/// error is left in `ctx.files.failure()` for the caller.
std::optional<RunEnd> ReadConfiguration(RunContext& ctx);

/// Applies one line of the file. `fill` is the index the next Reject value
/// goes to, negative once the list is full.
void ApplyConfigLine(RunContext& ctx, std::string_view line, int& fill);

/// Writes "VELNOR.CFG" from the settings and the reject list. On failure no
/// partial file is left behind and `err` names the reason.
bool WriteConfiguration(RunContext& ctx, std::string* err);

}  // namespace velnor
