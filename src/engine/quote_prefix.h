#pragma once

#include <string>
#include <string_view>

namespace velnor {

/// Finds the quote marks at the start of a line. With `hard_blank` (code page
/// 437), hard blanks (255) in `line` become blanks; its trailing blanks go. A line with quote marks
/// sets `prefix` to the innermost initials ("**" when none), one ">" per mark and a blank; `indent`
/// is the blanks before the text (at least 1 after marks). Returns the text without marks or
/// surrounding blanks, as a view into `line`.
std::string_view AnalyseQuotePrefix(std::string& line, int look_level, std::string& prefix,
                                    int& indent, bool hard_blank = true);

/// The number of characters from the first ">" of the prefix to its end, not
/// counting trailing blanks; 0 without a ">".
int QuoteDepth(std::string_view prefix);

}  // namespace velnor
