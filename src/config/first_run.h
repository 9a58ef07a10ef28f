#pragma once

#include <optional>

#include "core/run_context.h"

namespace velnor {

/// The set-up when "VELNOR.CFG" is missing: asks whether to save a new one,
/// takes the TerMail generation from the size of "TM.EXE", fills the settings
/// and the reject list with its defaults and, if asked to, writes the file.
/// A value means the run has ended ("TM.EXE" could not be opened).
std::optional<RunEnd> FirstRunSetup(RunContext& ctx);

}  // namespace velnor
