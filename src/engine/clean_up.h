#pragma once

#include <string>
#include <string_view>

namespace velnor {

/// Undoes full justification: leading blanks go, runs of blanks become one and
/// every period is followed by exactly two blanks.
std::string ReSpaceLine(std::string_view line);

/// Re-capitalises text written all in capitals or all in small letters:
/// capitals start the line, follow any of ".?!:;*)" and make a lone "i" a word.
std::string ReCapitaliseLine(std::string_view line);

}  // namespace velnor
