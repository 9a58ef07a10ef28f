#pragma once

#include <string>
#include <string_view>

namespace velnor {

/// True when the front of `text`, in capitals, equals `keyword` (given in
/// capitals). Matching by the first letters lets text follow a keyword directly.
bool StartsWithKeyword(std::string_view text, std::string_view keyword);

/// The text with a to z turned into A to Z and nothing else changed.
std::string InCapitals(std::string_view text);

}  // namespace velnor
