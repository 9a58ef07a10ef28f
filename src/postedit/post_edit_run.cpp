#include "postedit/post_edit_run.h"

#include "core/common_operations.h"

namespace velnor {

// Not built yet: the reply is left exactly as the editor saved it.
RunEnd PostEditRun(RunContext& ctx) {
  return ExitProgram(ctx);
}

}  // namespace velnor
