#pragma once

#include <string>
#include <string_view>

#include "engine/reply_text.h"

namespace velnor {

/// The line that TerMail's quote style 2 puts before and after the original.
inline constexpr std::string_view kQuoteHeaderLine =
    "-----------------------------------------------------------------------QUOTE-";

/// The quote initials of an author's name: the first letter of every word in
/// capitals, or the first two characters as they are of a single word; whole
/// characters of the reply's set.
std::string InitialsOf(std::string_view name, const ReplyText& text = ReplyText());

}  // namespace velnor
