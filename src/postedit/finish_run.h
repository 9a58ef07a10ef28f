#pragma once

#include "driver/run_context.h"

namespace velnor {

/// The finishing steps: the TmNice tagline and the attachment are appended,
/// "temp2" replaces the reply (the old one kept as `OldFile` unless
/// `NoBackup`), the archive attribute is cleared, the run context stored; ends
/// the run. The reply is replaced so that a reply always exists under its
/// name; when that cannot be done the old reply is left as it was, a box says
/// why and the run ends with `kExitFailure`.
RunEnd FinishRun(RunContext& ctx);

/// The name of the main output that becomes the reply.
inline constexpr const char* kWorkFileName = "temp2";

}  // namespace velnor
