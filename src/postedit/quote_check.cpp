#include "postedit/quote_check.h"

#include <algorithm>

#include "core/common_operations.h"
#include "core/text.h"
#include "platform/random.h"
#include "postedit/finish_report.h"
#include "postedit/traps.h"
#include "ui/dialogs.h"

namespace velnor {

bool DeleteReEditSignal(RunContext& ctx, const std::string& consequence) {
  std::string err;
  if (ctx.fs().Delete(kReEditFile, &err)) return true;
  // None there is no error.
  const platform::FileInfo left = ctx.fs().Stat(kReEditFile);
  if (!left.exists && left.error.empty()) return true;
  ReportFinishFailure(ctx, {std::string("Unable to delete ") + kReEditFile, err, "", consequence});
  return false;
}

namespace {

/// Leaves the empty "RE_EDIT" that asks the mail reader to open the editor
/// again; a failure is shown and the reply stays as it is.
bool LeaveReEditSignal(RunContext& ctx) {
  std::string err;
  auto file = ctx.fs().OpenNew(kReEditFile, &err);
  if (file && file->Close()) return true;
  // Without a file, `err` already holds the reason from OpenNew; after a failed Close the file
  // itself has it.
  if (file) err = file->Error();
  ReportFinishFailure(ctx, {std::string("Unable to create ") + kReEditFile, err, "",
                            ctx.settings.TerMailFile + " is left as it was."});
  return false;
}

/// The warning, open while the caller holds it; the bell rung.
Window ShowWarning(RunContext& ctx, std::int64_t tenths) {
  auto& p = ctx.platform;
  const int colour = ctx.colours.WindowColour;
  p.random.SeedFromSeconds(p.clock.SecondsSinceMidnight());
  const int moderators = 4 + platform::RandomPick(p.random, 5);
  const std::string rows[] = {"In the interests of fidonet safty, exposure to a message consisting",
                              "of " + PercentText(tenths) +
                                  "% quotes is considered dangerous by at least " +
                                  NumberText(moderators),
                              "out of ten fidonet moderators.  The maximum safe dosage is " +
                                  NumberText(ctx.settings.MaxQuote) + "%!"};
  Window warning(p.kit, {5, 3, 5, 74}, {colour});
  for (int i = 0; i < 3; ++i) PrintCentred(ctx, 6 + i, 40, rows[i], colour);
  // Headless, the warning says why the run asks for another edit.
  if (p.kit.Headless()) p.kit.ReportMessage({rows[0], rows[1], rows[2]});
  p.kit.Beep();
  return warning;
}

/// The question under the warning: 1 "Yes", 2 "No", 3 "Abort edit".
int AskToEditAgain(RunContext& ctx) {
  int items = 3;
  return ChooseFromMenu(ctx, {"", "Yes", "No", "Abort edit"}, 16, 55, "Re-edit?", "", items);
}

}  // namespace

int AskAboutQuoteShare(RunContext& ctx, std::int64_t tenths) {
  Window warning = ShowWarning(ctx, tenths);
  return AskToEditAgain(ctx);
}

void CountQuoteLine(QuoteCount& count, std::string_view line, int look_level) {
  if (!TrimRightView(line).empty()) ++count.total;
  // Clamped before the cast: -3 as a size_t would be huge and have the whole line searched.
  const size_t look = static_cast<size_t>(std::max(look_level, 0));
  if (line.substr(0, look).find('>') != std::string_view::npos) ++count.quoted;
}

std::int64_t QuoteShareTenths(const QuoteCount& count) {
  return count.total == 0 ? 0 : count.quoted * 1000 / count.total;
}

std::string PercentText(std::int64_t tenths) {
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text;
}

std::optional<RunEnd> CheckQuoteShare(RunContext& ctx, bool& edited) {
  if (auto end = OpenReplyFile(ctx)) return end;
  QuoteCount count;
  std::string line;
  while (ctx.files.ReadLine(kReplyFile, line)) CountQuoteLine(count, line, ctx.settings.LookLevel);
  ctx.files.Close(kReplyFile);
  if (ctx.files.failure()) return UntrappedFailure(ctx);
  // Nothing to judge in a reply without a line of text.
  if (count.total == 0) return std::nullopt;
  const std::int64_t tenths = QuoteShareTenths(count);
  if (static_cast<std::int64_t>(ctx.settings.MaxQuote) * 10 > tenths) return std::nullopt;

  Window warning = ShowWarning(ctx, tenths);
  const int answer = AskToEditAgain(ctx);
  if (answer == 1) {
    const bool left = LeaveReEditSignal(ctx);
    warning.Close();
    return ExitProgram(ctx, left ? kExitOk : kExitFailure);
  }
  if (answer == 3) edited = false;
  return std::nullopt;
}

}  // namespace velnor
