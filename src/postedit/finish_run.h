#pragma once

#include "driver/run_context.h"

namespace velnor {

/// The finishing steps: the new reply replaces the old, the backup is kept,
/// the archive attribute is cleared, the run context stored; ends the run.
RunEnd FinishRun(RunContext& ctx);

}  // namespace velnor
