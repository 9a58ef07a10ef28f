/*
 * Expands macros in one pass from left to right, moving finished text to `out` while `rest`
 * shrinks to what is still unread. Searching only `rest` is what keeps inserted values from being
 * expanded again.
 */
#include "templates/macros.h"

#include <string_view>

#include "templates/date_time.h"
#include "templates/keyword.h"

namespace velnor {

namespace {

struct Macro {
  std::string_view keyword;
  // Index into MacroValues.
  int slot;
};

// In this order: no keyword is the beginning of one tested after it.
constexpr Macro kMacros[] = {
    {"CDATE", kCDate}, {"CTIME", kCTime}, {"SUBJECT", kSubject},   {"TO", kTo},   {"FROM", kFrom},
    {"ODATE", kODate}, {"OTIME", kOTime}, {"OSUBJECT", kOSubject}, {"OTO", kOTo}, {"OFROM", kOFrom},
};

}  // namespace

void ExpandMacros(TemplateProcessor& tp, std::string& line) {
  std::string out;
  out.reserve(line.size());
  std::string_view rest = line;
  for (size_t hash = rest.find('#'); hash != std::string_view::npos; hash = rest.find('#')) {
    out.append(rest.substr(0, hash));
    rest.remove_prefix(hash + 1);
    bool matched = false;
    for (const Macro& macro : kMacros) {
      if (!StartsWithKeyword(rest, macro.keyword)) continue;
      out += tp.state.MacroValues[macro.slot];
      rest.remove_prefix(macro.keyword.size());
      matched = true;
      break;
    }
    // The `continue` in the loop above only moves on to the next keyword, so a match needs this
    // flag to get back to the search for "#".
    if (matched) continue;
    if (!rest.empty() && rest.front() == '^') {
      out += FormatDateTime(tp, rest, kCurrent);
    } else if (!rest.empty() && rest.front() == '&') {
      out += FormatDateTime(tp, rest, kAnswered);
    } else {
      // Only the mark itself is consumed, so with FROM as "Joe" the text "##FROM" becomes "#Joe".
      out += '#';
    }
  }
  out.append(rest);
  // Must come last: `rest` is a view into `line`.
  line = std::move(out);
}

}  // namespace velnor
