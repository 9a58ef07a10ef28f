#include "core/common_operations.h"

#include <algorithm>

namespace velnor {

void ShowProgress(RunContext& ctx) {
  std::int64_t length = ctx.files.Length(kReplyFile);
  std::int64_t position = ctx.files.Position(kReplyFile) / 128 * 128;
  // Whole numbers, so that an exact 29 % is not shown as 28 %.
  int percent = 100;
  if (length > 0) percent = static_cast<int>(std::min<std::int64_t>(position * 100 / length, 100));
  ctx.kit().StatusBox(platform::kStatusSet, "", ctx.colours.WindowColour, percent);
}

void TryDelete(RunContext& ctx, const std::string& name) {
  ctx.fs().Delete(name, nullptr);
}

int OpenForInput(RunContext& ctx, const std::string& name, std::string* err) {
  int number = ctx.files.LowestFree();
  return ctx.files.OpenRead(number, name, err) ? number : 0;
}

RunEnd ExitProgram(RunContext& ctx, int code) {
  // Work files not put in place by now (a backup copied ahead among them)
  // belong to a run that did not finish.
  ctx.fs().RemoveWorkFiles();
  auto& kit = ctx.kit();
  // The windows a step left open for the ones after it (the post-edit check,
  // the author of the reply) go first, top one first.
  while (kit.OpenWindowCount() > 0) kit.CloseWindow(40);
  kit.WipeScreen(40, 0);
  kit.ClearScreen();
  kit.Shutdown();
  return RunEnd{code};
}

}  // namespace velnor
