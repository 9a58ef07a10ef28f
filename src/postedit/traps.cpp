#include "postedit/traps.h"

#include <string>
#include <vector>

#include "core/common_operations.h"
#include "ui/dialogs.h"

namespace velnor {

std::optional<RunEnd> OpenReplyFile(RunContext& ctx) {
  std::string reason;
  if (ctx.files.OpenRead(kReplyFile, ctx.settings.TerMailFile, &reason)) return std::nullopt;
  // A reply that is not there needs no more words.
  if (!ctx.fs().Stat(ctx.settings.TerMailFile).exists) reason.clear();
  return InputMissing(ctx, reason);
}

RunEnd InputMissing(RunContext& ctx, const std::string& reason) {
  std::vector<std::string> lines = {"Unable to locate file " + ctx.settings.TerMailFile};
  if (!reason.empty()) lines.push_back(reason);
  ShowMessage(ctx, lines, 10, 40, ctx.colours.MenuColour);
  return ExitProgram(ctx, kExitFailure);
}

RunEnd UntrappedFailure(RunContext& ctx) {
  // Copied before CloseAll, so the text shown does not depend on what closing does to the stored
  // failure.
  platform::FileFailure failure =
      ctx.files.failure().value_or(platform::FileFailure{"(unknown file)", "unknown error"});
  ctx.files.CloseAll();
  // Only a setting left empty in "VELNOR.CFG" gives a file no name.
  std::string what = failure.file.empty() ? "Error: a setting names no file"
                                          : "Error with the file " + failure.file;
  ShowMessage(ctx, {what, failure.reason}, 10, 40, ctx.colours.WarningColour);
  return ExitProgram(ctx, kExitFailure);
}

}  // namespace velnor
