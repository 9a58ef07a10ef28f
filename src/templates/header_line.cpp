#include "templates/header_line.h"

#include <string_view>

#include "engine/text.h"
#include "templates/date_time.h"
#include "templates/keyword.h"

namespace velnor {

namespace {

struct Field {
  std::string_view code;
  int macro;  ///< MacroValues entry, or 0
  bool result;
};

constexpr Field kFields[] = {
    {"CD", 1, true},  {"CT", 2, true}, {"SU", 3, true}, {"MT", 4, true}, {"FR", 5, true},
    {"OD", 6, true},  {"OM", 7, true}, {"OS", 8, true}, {"OT", 9, true}, {"OF", 10, true},
    {"TO", 4, false}, {"IR", 0, true}, {"PS", 0, true},
};

// Applies one field; an unlisted code leaves everything as it was.
void ApplyField(TemplateStateData& t, std::string_view field, bool& org_seen, bool& result) {
  std::string code = InCapitals(field.substr(0, 2));
  std::string value(TrimView(field.size() > 2 ? field.substr(2) : std::string_view{}));
  for (const Field& f : kFields) {
    if (code != f.code) continue;
    if (f.macro != 0) t.MacroValues[f.macro] = value;
    if (code == "OF") org_seen = true;
    if (code == "IR") t.IsReply = true;
    if (code == "PS") t.PostscriptFile = value;
    result = f.result;
    return;
  }
}

}  // namespace

bool ParseHeaderLine(RunContext& ctx, const std::string& line, bool& org_seen) {
  if (line.empty() || line.front() != '~') return false;
  auto& t = ctx.templ;
  std::string_view m = TrimRightView(line);
  bool result = false;
  // Fields run from one "~" to the next or to the end of the line.
  size_t start = 1;
  while (start <= m.size()) {
    size_t next = m.find('~', start);
    if (next == std::string_view::npos) next = m.size();
    std::string_view field = m.substr(start, next - start);
    ApplyField(t, field, org_seen, result);
    if (InCapitals(field.substr(0, 3)) == "ORG") {
      t.MacroValues[10] = std::string(field.substr(3));
      org_seen = true;
    }
    start = next + 1;
  }
  ParseDateTime(ctx, 0, kCurrent);
  ParseDateTime(ctx, 5, kAnswered);
  return result;
}

}  // namespace velnor
