#pragma once

#include <string>
#include <string_view>

#include "core/run_context.h"

namespace velnor {

/// The line that TerMail's quote style 2 puts before and after the original.
inline constexpr std::string_view kQuoteHeaderLine =
    "-----------------------------------------------------------------------QUOTE-";

/// Recognises the header-field lines, the "~TO" line and the quote header line,
/// which are consumed (true). The "ORG"/"OF" field sets the initials and shows
/// them; each quote header line enters or leaves the quoted block.
bool CheckHeaderLine(RunContext& ctx, const std::string& line, std::string& initials,
                     bool& in_quote);

/// The quote initials of an author's name: the first letter of every word in
/// capitals, or the first two characters as they are of a single word.
std::string InitialsOf(std::string_view name);

}  // namespace velnor
