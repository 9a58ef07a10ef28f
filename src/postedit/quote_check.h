#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/run_context.h"

namespace velnor {

/// Deletes a "RE_EDIT" left from before. One that stays would have the mail
/// reader open the editor again and again: false, after a box that names the
/// reason and `consequence`.
bool DeleteReEditSignal(RunContext& ctx, const std::string& consequence);

/// The counts the quote check judges a reply by.
struct QuoteCount {
  std::int64_t total = 0;   ///< lines that are not blank
  std::int64_t quoted = 0;  ///< lines with a ">" among their first `LookLevel` characters
};

/// Counts one line. A negative `look_level` counts as 0: no line is quoted.
void CountQuoteLine(QuoteCount& count, std::string_view line, int look_level);
/// The quoted share in tenths of a percent, rounded down (2 of 3 gives 666).
std::int64_t QuoteShareTenths(const QuoteCount& count);
/// A share in tenths as the warning writes it: "66.6", and "50" for 500.
std::string PercentText(std::int64_t tenths);

/// The warning about a share of `tenths` quoted and its question, answered
/// 1 "Yes" (edit again), 2 "No", 3 "Abort edit"; the warning closes after.
int AskAboutQuoteShare(RunContext& ctx, std::int64_t tenths);

/// Measures the share of quoted lines of the edited reply and, from
/// `MaxQuote` on, warns and asks whether to edit again. "No" leaves `edited`
/// as it is, "Abort edit" makes it false. A value means the run has ended:
/// "Yes" ("RE_EDIT" left for the mail reader), or the reply could not be read.
std::optional<RunEnd> CheckQuoteShare(RunContext& ctx, bool& edited);

}  // namespace velnor
