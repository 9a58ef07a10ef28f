#include "postedit/finish_report.h"

#include "ui/dialogs.h"

namespace velnor {

namespace {
// A box is the longest line plus four columns of frame and margin.
constexpr size_t kWidestLine = 74;
}  // namespace

void ReportFinishFailure(RunContext& ctx, const std::vector<std::string>& lines, int centre_row) {
  std::vector<std::string> fitted;
  fitted.reserve(lines.size());
  for (const auto& line : lines) fitted.push_back(line.substr(0, kWidestLine));
  ShowMessage(ctx, fitted, centre_row, 40, ctx.colours.WarningColour);
}

}  // namespace velnor
