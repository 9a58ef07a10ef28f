#include "postedit/finish_run.h"

#include "postedit/hand_back.h"

namespace velnor {

// Placeholder until the finishing work lands: leaves "temp2" and the outputs.
RunEnd FinishRun(RunContext& ctx) {
  ShowProgress(ctx);
  ctx.kit().StatusBox(platform::kStatusClose, "", ctx.colours.WindowColour, 0);
  ctx.files.CloseAll();
  return ExitProgram(ctx);
}

}  // namespace velnor
