#pragma once

#include "core/run_context.h"

namespace velnor {

/// The "/FIN" run after the user's edit; ends the run. A reply the editor did
/// not save (its archive attribute still clear), or whose edit the user
/// abandons at the quote check, is replaced by its backup: exit code 2. A
/// saved one is checked and, with `PostScan`, processed once more.
RunEnd PostEditRun(RunContext& ctx);

}  // namespace velnor
