/*
 * Fills the month, day and am/pm names in the template state, either with the English ones or from
 * a language file. Both functions write the same members, and a failed load leaves them alone, so
 * SetBuiltInNames has to run first for a failure to leave usable names.
 */
#include "templates/language.h"

#include <vector>

#include "templates/search_file.h"

namespace velnor {

namespace {
// 12 months, 12 short months, 7 days, 7 short days, then am and pm: 12 + 12 + 7 + 7 + 2 = 40.
constexpr int kLanguageLines = 40;
}

void SetBuiltInNames(TemplateStateData& t) {
  // The empty entry 0 lets months 1 to 12 serve as indexes; days count from 0, Sunday.
  t.MonthNames = {"",     "January", "February",  "March",   "April",    "May",     "June",
                  "July", "August",  "September", "October", "November", "December"};
  t.MonthAbbrevs = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  t.DayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  t.DayAbbrevs = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  t.AmText = "am";
  t.PmText = "pm";
}

void LoadLanguage(TemplateProcessor& tp, const std::string& line) {
  auto& t = tp.state;
  // Set before the file is opened, so the name stays even when loading fails. The length test
  // matters because substr throws on a line shorter than five characters.
  t.LanguageFile = line.size() > 5 ? line.substr(5) : std::string();
  int number = OpenSearchFile(tp.ctx, t.LanguageFile);
  std::vector<std::string> lines;
  if (number != 0) {
    std::string text;
    while (static_cast<int>(lines.size()) < kLanguageLines && tp.ctx.files.ReadLine(number, text))
      lines.push_back(text);
    tp.ctx.files.Close(number);
  }
  // Half a set of names would mix two languages: take all forty or none.
  if (static_cast<int>(lines.size()) < kLanguageLines) {
    ReportSkippedFile(tp.ctx, t.LanguageFile);
    return;
  }
  auto next = lines.begin();
  for (int i = 1; i <= 12; ++i) t.MonthNames[i] = *next++;
  for (int i = 1; i <= 12; ++i) t.MonthAbbrevs[i] = *next++;
  for (int i = 0; i <= 6; ++i) t.DayNames[i] = *next++;
  for (int i = 0; i <= 6; ++i) t.DayAbbrevs[i] = *next++;
  t.AmText = *next++;
  t.PmText = *next++;
}

}  // namespace velnor
