#include "templates/macros.h"

#include <string_view>

#include "templates/date_time.h"
#include "templates/keyword.h"

namespace velnor {

namespace {

// In this order: no keyword is the beginning of one tested after it.
constexpr std::string_view kKeywords[] = {"CDATE", "CTIME", "SUBJECT",  "TO",  "FROM",
                                          "ODATE", "OTIME", "OSUBJECT", "OTO", "OFROM"};

}  // namespace

void ExpandMacros(RunContext& ctx, std::string& line) {
  std::string out;
  out.reserve(line.size());
  std::string_view rest = line;
  for (size_t hash = rest.find('#'); hash != std::string_view::npos; hash = rest.find('#')) {
    out.append(rest.substr(0, hash));
    rest.remove_prefix(hash + 1);
    bool matched = false;
    for (int i = 0; i < 10 && !matched; ++i) {
      if (!StartsWithKeyword(rest, kKeywords[i])) continue;
      out += ctx.templ.MacroValues[i + 1];
      rest.remove_prefix(kKeywords[i].size());
      matched = true;
    }
    if (matched) continue;
    if (!rest.empty() && rest.front() == '^') {
      out += FormatDateTime(ctx, rest, kCurrent);
    } else if (!rest.empty() && rest.front() == '&') {
      out += FormatDateTime(ctx, rest, kAnswered);
    } else {
      out += '#';
    }
  }
  out.append(rest);
  line = std::move(out);
}

}  // namespace velnor
