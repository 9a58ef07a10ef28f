#pragma once

#include "core/run_context.h"

namespace velnor {

/// The "/FIN" run after the user's edit; ends the run.
RunEnd PostEditRun(RunContext& ctx);

}  // namespace velnor
