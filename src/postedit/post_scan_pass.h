#pragma once

#include "core/run_context.h"

namespace velnor {

/// The edited reply through the engine once more, with the processing run's
/// values from "VSIG.STT", every line kept and the postscript file appended;
/// ends in the finishing steps.
RunEnd PostScanPass(RunContext& ctx);

}  // namespace velnor
