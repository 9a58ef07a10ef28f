#pragma once

#include <string_view>

namespace velnor {

/// True when the front of `text`, in capitals, equals `keyword` (given in
/// capitals). Matching by the first letters lets text follow a keyword directly.
bool StartsWithKeyword(std::string_view text, std::string_view keyword);

}  // namespace velnor
