/*
 * Reads a line of fields that each begin with "~" into the template state. ParseHeaderLine cuts
 * the line up and gives each field to ApplyField, which looks up its two-letter code and stores
 * the trimmed rest, sets the reply flag or takes a postscript name. The dates are parsed only
 * after the last field, because date and time arrive as separate fields.
 */
#include "templates/header_line.h"

#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"
#include "templates/date_time.h"
#include "templates/keyword.h"
#include "templates/postscript_file.h"

namespace velnor {

namespace {

struct Field {
  std::string_view code;
  int macro;  ///< MacroValues entry, or 0
  // What ParseHeaderLine returns if this is the last listed field: "~CD" followed by "~TO" gives
  // false.
  bool result;
};

// MT and TO fill the same macro value and differ only in the result.
constexpr Field kFields[] = {
    {"CD", kCDate, true}, {"CT", kCTime, true}, {"SU", kSubject, true}, {"MT", kTo, true},
    {"FR", kFrom, true},  {"OD", kODate, true}, {"OM", kOTime, true},   {"OS", kOSubject, true},
    {"OT", kOTo, true},   {"OF", kOFrom, true}, {"TO", kTo, false},     {"IR", 0, true},
    {"PS", 0, true},
};

// Applies one field; an unlisted code leaves everything as it was.
void ApplyField(TemplateProcessor& tp, std::string_view field, std::optional<std::string>& author,
                bool& result) {
  auto& t = tp.state;
  std::string code = InCapitals(field.substr(0, 2));
  std::string value(TrimView(field.size() > 2 ? field.substr(2) : std::string_view{}));
  for (const Field& f : kFields) {
    if (code != f.code) continue;
    if (f.macro != 0) t.MacroValues[f.macro] = value;
    if (code == "OF") author = value;
    if (code == "IR") t.IsReply = true;
    if (code == "PS") TakePostscriptName(tp, value);
    result = f.result;
    return;
  }
}

}  // namespace

bool ParseHeaderLine(TemplateProcessor& tp, const std::string& line,
                     std::optional<std::string>& author) {
  if (line.empty() || line.front() != '~') return false;
  auto& t = tp.state;
  std::string_view m = TrimRightView(line);
  bool result = false;
  // Fields run from one "~" to the next or to the end of the line.
  size_t start = 1;
  // A "~" at the very end leaves `start` equal to the size; the field is then empty and matches no
  // code.
  while (start <= m.size()) {
    size_t next = m.find('~', start);
    if (next == std::string_view::npos) next = m.size();
    std::string_view field = m.substr(start, next - start);
    ApplyField(tp, field, author, result);
    // "OR" is not in the table, so ApplyField has passed over this field. Its text is stored like
    // that of OF, but leading blanks are kept.
    if (InCapitals(field.substr(0, 3)) == "ORG") {
      author = std::string(field.substr(3));
      t.MacroValues[kOFrom] = *author;
    }
    start = next + 1;
  }
  ParseDateTime(tp, kCurrent);
  ParseDateTime(tp, kAnswered);
  return result;
}

}  // namespace velnor
