#pragma once

#include <array>
#include <string>

namespace velnor {

/// The three template states.
enum TemplateMode : int { kNormal = 0, kIgnore = 1, kSkip = 2 };

/// Rows of `DateFields` (1 to 6) and its two columns.
enum DateRow : int { kYear = 1, kMonth = 2, kDay = 3, kHour = 4, kMinute = 5, kSecond = 6 };
enum DateColumn : int { kCurrent = 1, kAnswered = 2 };

/// The template processor's state, the macro values, the date fields and the
/// name tables. Arrays keep index 0 so that the numbers read as the program
/// counts them (`MacroValues` 1 to 10, months 1 to 12, days 0 to 6).
struct TemplateStateData {
  int TemplateState = kNormal;
  bool IsReply = false;
  bool ManualChoice = false;
  /// The file the engine is reading from now: 1, or an inserted file.
  int CurrentInput = 1;
  /// How many inserted files are open, one inside the other.
  int InsertDepth = 0;
  /// Files inserted since the directive of the reply that began the nesting,
  /// and whether a refusal by the insertion limits was reported since then.
  int InsertedFiles = 0;
  bool InsertLimitReported = false;
  std::array<std::string, 11> MacroValues;
  std::string LanguageFile;
  std::string PostscriptFile;

  /// [row 1..6][column 1..2]
  std::array<std::array<int, 3>, 7> DateFields{};
  /// Entry 0 of the month tables stays empty: a month of 0 has no name.
  std::array<std::string, 13> MonthNames;
  std::array<std::string, 13> MonthAbbrevs;
  std::array<std::string, 7> DayNames;
  std::array<std::string, 7> DayAbbrevs;
  std::string AmText;
  std::string PmText;
};

}  // namespace velnor
