#pragma once

#include <string>
#include <string_view>

#include "templates/template_processor.h"

namespace velnor {

/// Formats one date token. `rest` begins with the marker ("^" for the reply,
/// "&" for the answered message); the marker and the token are taken off its
/// front. An unknown token gives "#" and the marker and leaves the rest.
std::string FormatDateTime(TemplateProcessor& tp, std::string_view& rest, int which);

/// Fills `DateFields` column `which` from the date (as day-Mon-year) and the
/// time (HH:MM:SS) among the macro values of that column's message.
void ParseDateTime(TemplateProcessor& tp, int which);

/// 0 (Sunday) to 6, or -1 for a month outside 1..12, a negative year or day.
int WeekdayOf(int day, int month, int year);

/// The number in decimal, with a "0" in front when that is one character.
std::string TwoDigitText(int n);

/// The decimal number at the start of `text` (leading blanks skipped), rounded
/// and held within 16 bits; 0 when there is none.
int ReadNumber(std::string_view text);

}  // namespace velnor
