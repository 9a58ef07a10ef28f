#pragma once

#include <array>
#include <string>

#include "core/file_numbers.h"

namespace velnor {

/// The three template states.
enum TemplateMode : int { kNormal = 0, kIgnore = 1, kSkip = 2 };

/// Rows of `DateFields` (1 to 6) and its two columns.
enum DateRow : int { kYear = 1, kMonth = 2, kDay = 3, kHour = 4, kMinute = 5, kSecond = 6 };
enum DateColumn : int { kCurrent = 1, kAnswered = 2 };

/// The entries of `MacroValues`, named after their macro keywords: the reply's
/// date, time, subject, addressee and writer, then the answered message's.
enum MacroSlot : int {
  kCDate = 1,
  kCTime = 2,
  kSubject = 3,
  kTo = 4,
  kFrom = 5,
  kODate = 6,
  kOTime = 7,
  kOSubject = 8,
  kOTo = 9,
  kOFrom = 10,
};

/// The template processor's state, the macro values, the date fields and the
/// name tables. Arrays keep index 0 so that the numbers read as the program
/// counts them (`MacroValues` 1 to 10, months 1 to 12, days 0 to 6).
struct TemplateStateData {
  int TemplateState = kNormal;
  bool IsReply = false;
  bool ManualChoice = false;
  /// The file the engine is reading from now: the reply, or an inserted file.
  int CurrentInput = kReplyFile;
  /// How many inserted files are open, one inside the other.
  int InsertDepth = 0;
  /// Files inserted since the directive of the reply that began the nesting,
  /// and whether a refusal by the insertion limits was reported since then.
  int InsertedFiles = 0;
  bool InsertLimitReported = false;
  /// The lines of an attached message are being read: they were written
  /// elsewhere, so, as in the quoted block, none of them is a directive.
  bool AttachedMessage = false;
  /// The quote header lines of the reply, counted before the pass.
  int QuoteHeaderLines = 0;
  std::array<std::string, kOFrom + 1> MacroValues;
  std::string LanguageFile;
  std::string PostscriptFile;
  /// The reply's set as the run before the edit settled it (AUTO), carried
  /// in a thirteenth line of the state file; empty for CP437.
  std::string CarriedCharset;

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
