#pragma once

#include <string>
#include <string_view>

#include "engine/reply_text.h"

namespace velnor {

/// Undoes full justification: leading blanks go, runs of blanks become one and
/// every period is followed by exactly two blanks.
std::string ReSpaceLine(std::string_view line);

/// Re-capitalises text written all in capitals or all in small letters:
/// capitals start the line, follow any of ".?!:;*)" and make a lone "i" a word,
/// in every script the reply's set holds.
std::string ReCapitaliseLine(std::string_view line, const ReplyText& text = ReplyText());

}  // namespace velnor
