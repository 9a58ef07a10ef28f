/*
 * Turns the date and time texts of two messages into numbers, and those numbers into the text of
 * template tokens. ParseDateTime fills one column of DateFields, for the reply or the answered
 * message, and has to run before FormatDateTime can give that column's values. The weekday is not
 * stored but worked out from day, month and year each time a token asks for it. Names shown come
 * from the template state and can be replaced, while parsing relies on a fixed English list.
 */
#include "templates/date_time.h"

#include <cmath>

#include "core/rounding.h"
#include "templates/keyword.h"

namespace velnor {

namespace {

// Three letters a month with no separators, so a month starts at three times its index: "Mar" is
// at 6. The search heeds case, so "DEC" is not found.
constexpr std::string_view kParseAbbrevs = "JanFebMarAprMayJunJulAugSepOctNovDec";
// February has 28 here; WeekdayOf adds the leap day itself.
constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

enum Token {
  k4Year,
  k2Year,
  kMonthName,
  k3Month,
  k2Month,
  kSMonth,
  kDayNum,
  k2Day,
  k3WDay,
  kWDay,
  k12Hr,
  k24Hr,
  kAmPm,
  kMin,
  kSec
};

struct TokenWord {
  std::string_view word;
  Token token;
};

// Tested in this order; the first that matches wins.
constexpr TokenWord kTokens[] = {
    {"4YEAR", k4Year},   {"2YEAR", k2Year},   {"MONTH", kMonthName}, {"3MONTH", k3Month},
    {"2MONTH", k2Month}, {"SMONTH", kSMonth}, {"DAY", kDayNum},      {"2DAY", k2Day},
    {"3WDAY", k3WDay},   {"WDAY", kWDay},     {"12HR", k12Hr},       {"24HR", k24Hr},
    {"AMPM", kAmPm},     {"MIN", kMin},       {"SEC", kSec},
};

// An index outside the table, such as the -1 of WeekdayOf, gives an empty text. That text is
// static because a reference to it is returned.
template <size_t N>
const std::string& Entry(const std::array<std::string, N>& table, int i) {
  static const std::string kNone;
  return i >= 0 && i < static_cast<int>(N) ? table[i] : kNone;
}

std::string TokenText(const TemplateStateData& t, Token token, int which) {
  const auto& f = t.DateFields;
  int y = f[kYear][which], mo = f[kMonth][which], d = f[kDay][which], h = f[kHour][which];
  switch (token) {
    case k4Year:
      return std::to_string(y);
    case k2Year: {
      std::string s = std::to_string(y);
      // 1996 gives "96" and 2005 gives "05", but a year of one digit stays as it is, without a
      // zero.
      return s.size() > 2 ? s.substr(s.size() - 2) : s;
    }
    case kMonthName:
      return Entry(t.MonthNames, mo);
    case k3Month:
      return Entry(t.MonthAbbrevs, mo);
    case k2Month:
      return TwoDigitText(mo);
    case kSMonth:
      return std::to_string(mo);
    case kDayNum:
      return std::to_string(d);
    case k2Day:
      return TwoDigitText(d);
    case k3WDay:
      return Entry(t.DayAbbrevs, WeekdayOf(d, mo, y));
    case kWDay:
      return Entry(t.DayNames, WeekdayOf(d, mo, y));
    case k12Hr:
      // Midnight stays 0 and noon 12; 13 becomes 1.
      return std::to_string(h > 12 ? h - 12 : h);
    case k24Hr:
      return std::to_string(h);
    case kAmPm:
      return h < 12 ? t.AmText : t.PmText;
    case kMin:
      return std::to_string(f[kMinute][which]);
    case kSec:
      return std::to_string(f[kSecond][which]);
  }
  return {};
}

// substr throws when the start lies past the end, and a time such as "7" has nothing at 3 or 6.
// The empty view then reads as 0.
std::string_view Mid(std::string_view s, size_t from, size_t count) {
  return from >= s.size() ? std::string_view{} : s.substr(from, count);
}

}  // namespace

std::string FormatDateTime(TemplateProcessor& tp, std::string_view& rest, int which) {
  char marker = rest.empty() ? '^' : rest.front();
  // An empty `rest` has no marker to take off, and removing more than a view holds is undefined.
  rest.remove_prefix(rest.empty() ? 0 : 1);
  for (const auto& [word, token] : kTokens) {
    if (!StartsWithKeyword(rest, word)) continue;
    rest.remove_prefix(word.size());
    return TokenText(tp.state, token, which);
  }
  return std::string("#") + marker;
}

int ReadNumber(std::string_view text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  double sign = 1;
  if (text[i] == '+' || text[i] == '-') {
    if (text[i] == '-') sign = -1;
    ++i;
  }
  double value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // The remaining digits are still consumed, so a long run of them neither overflows nor is
    // mistaken for what follows the number.
    if (value > 1e6) value = 1e6;  // far outside 16 bits already
  }
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
      value += (text[i] - '0') * scale;
  }
  double rounded = RoundHalfEven(sign * value);
  if (rounded > 32767) return 32767;
  if (rounded < -32768) return -32768;
  return static_cast<int>(rounded);
}

void ParseDateTime(TemplateProcessor& tp, int which) {
  auto& t = tp.state;
  auto& f = t.DateFields;
  const bool current = which == kCurrent;
  std::string_view d = t.MacroValues[current ? kCDate : kODate];
  // Without a hyphen the text cannot be split into its parts: keep the fields.
  size_t p1 = d.find('-');
  if (!d.empty() && p1 != std::string_view::npos) {
    size_t p2 = d.find('-', p1 + 1);
    std::string_view day_text = d.substr(0, p1);
    std::string_view month_text = Mid(d, p1 + 1, 3);
    std::string_view year_text =
        p2 == std::string_view::npos ? std::string_view{} : d.substr(p2 + 1);
    // Without a second hyphen the year text is empty and reads as 0, which becomes 2000 below.
    int y = ReadNumber(year_text);
    // Two-digit years are placed in 1996..2095; a longer year is taken as it is.
    if (y < 100) y += y > 95 ? 1900 : 2000;
    f[kYear][which] = y;
    // The position counts from 1, and a third of it plus 1 rounds to the month: "Feb" is found at
    // 3, so 4 / 3 + 1 = 2.33 gives 2. An empty or unknown month ends up as 1, January.
    size_t k = month_text.empty() ? 0 : kParseAbbrevs.find(month_text);
    int position = k == std::string_view::npos ? 0 : static_cast<int>(k) + 1;
    f[kMonth][which] = static_cast<int>(RoundHalfAway(position / 3.0 + 1));
    f[kDay][which] = ReadNumber(day_text);
  }
  // Read at fixed offsets even when the date was left alone, so a missing time sets the three rows
  // to 0.
  std::string_view time = t.MacroValues[current ? kCTime : kOTime];
  f[kHour][which] = ReadNumber(Mid(time, 0, 2));
  f[kMinute][which] = ReadNumber(Mid(time, 3, 2));
  f[kSecond][which] = ReadNumber(Mid(time, 6, 2));
}

int WeekdayOf(int day, int month, int year) {
  if (month < 1 || month > 12 || year < 0 || day < 0) return -1;
  int leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 1 : 0;
  // Single precision on purpose: the day count stays well inside its 24 bits.
  float y = static_cast<float>(year);
  // Days of the full years plus a leap day for every fourth year; `b` takes back the century years
  // that are not leap years. For 2000 that is 730499 - 15.
  float a = y * 365.0f + std::floor((y - 1.0f) / 4.0f);
  float b = std::floor((std::floor((y - 1.0f) / 100.0f) + 1.0f) * 0.75f);
  int before = 0;
  for (int m = 1; m < month; ++m) before += kMonthLengths[m - 1];
  float n = a - b + static_cast<float>(before) + static_cast<float>(day);
  // The leap day counts only from March on; on 29 February itself it is already in `day`.
  if (month > 2) n += static_cast<float>(leap);
  // Rounding -n / 7 down leaves a remainder of -6 to 0, and adding 6 makes it 0 to 6. For 1
  // January 2000, n is 730485, a multiple of 7, which gives 6, Saturday.
  float w = std::floor(-n / 7.0f) * 7.0f + n + 6.0f;
  return static_cast<int>(RoundHalfAway(w));
}

std::string TwoDigitText(int n) {
  std::string s = std::to_string(n);
  return s.size() == 1 ? "0" + s : s;
}

}  // namespace velnor
