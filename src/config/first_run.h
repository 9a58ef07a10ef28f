#pragma once

#include <cstdint>
#include <optional>

#include "core/run_context.h"

namespace velnor {

/// The set-up when "VELNOR.CFG" is missing: asks whether to save a new one,
/// takes the TerMail generation from the size of "TM.EXE", fills the settings
/// and the reject list with its defaults and, if asked to, writes the file.
/// A value means the run has ended ("TM.EXE" could not be opened).
std::optional<RunEnd> FirstRunSetup(RunContext& ctx);

/// The size of "TM.EXE" as the set-up takes it; nothing when it cannot be
/// opened, and the set-up then ends the run.
std::optional<std::int64_t> TerMailProgramSize(RunContext& ctx);

}  // namespace velnor
