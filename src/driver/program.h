#pragma once

#include "core/run_context.h"

namespace velnor {

/// The whole program after start-up: colours, title screen, configuration,
/// the run mode chosen by the command line, and that mode's run to its end.
RunEnd RunProgram(RunContext& ctx);

}  // namespace velnor
