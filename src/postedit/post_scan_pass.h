#pragma once

#include "core/run_context.h"
#include "ui/window.h"

namespace velnor {

/// The edited reply through the engine once more, with the processing run's
/// values from "VSIG.STT", every line kept and the postscript file appended;
/// ends in the finishing steps, which close `check`, the post-edit check's
/// window.
RunEnd PostScanPass(RunContext& ctx, Window check);

}  // namespace velnor
