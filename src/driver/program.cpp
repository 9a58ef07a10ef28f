/*
 * Carries a run from the title screen to its exit code. Each turn of the loop locks the current
 * folder, reads the configuration and lets the command line choose the clean-up, the check after
 * the edit or the pass before it. A step that ends the run hands back a RunEnd; a pass without one
 * is to be started over.
 */
#include "driver/program.h"

#include "config/configuration_file.h"
#include "driver/colours.h"
#include "driver/command_line.h"
#include "driver/pre_edit_run.h"
#include "driver/run_lock.h"
#include "postedit/post_edit_run.h"
#include "postedit/quote_check.h"
#include "postedit/traps.h"
#include "ui/dialogs.h"

namespace velnor {

namespace {

RunEnd RunModes(RunContext& ctx) {
  for (;;) {
    DrawTitleScreen(ctx);
    // Before the first-run set-up could write the settings file.
    if (auto end = HoldRunFolders(ctx, false)) return *end;
    if (auto end = ReadConfiguration(ctx)) return *end;
    if (ctx.files.failure()) return UntrappedFailure(ctx);
    switch (ClassifyCommandLine(ctx.command_line, ctx.settings.TerMailFile)) {
      case RunMode::kCleanUp:
        // The screen is not wiped.
        return RunEnd{DeleteReEditSignal(ctx, "The mail reader would open the editor again.")
                          ? kExitOk
                          : kExitFailure};
      case RunMode::kPostEdit:
        // The names of the reply's files come from the settings, so their folders can be locked
        // only now.
        if (auto end = HoldRunFolders(ctx, true)) return *end;
        return PostEditRun(ctx);
      case RunMode::kPreEdit:
        if (auto end = HoldRunFolders(ctx, true)) return *end;
        break;
    }
    if (auto end = PreEditPass(ctx)) return *end;
    PrepareRestart(ctx);
  }
}

}  // namespace

RunEnd RunProgram(RunContext& ctx) {
  InitColours(ctx);
  return RunModes(ctx);
}

}  // namespace velnor
