/*
 * Reads the number at the start of a text in one pass from left to right: sign, digits, fraction.
 * Rounding is done on the unsigned magnitude; the sign and the clamp to 16 bits come last.
 */
#include "config/config_number.h"

#include <algorithm>

namespace velnor {

namespace {

constexpr long kLowest = -32768;
constexpr long kHighest = 32767;
// Beyond this the magnitude clamps anyway, so digits stop counting.
constexpr long kSaturated = 100000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

NumberReading ReadConfigNumber(std::string_view value) {
  NumberReading reading;
  size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';

  long whole = 0;
  bool any_digit = false;
  for (; i < value.size() && IsDigit(value[i]); ++i) {
    any_digit = true;
    // Stops multiplying at 100000 or more, so the magnitude stays at most 99999 * 10 + 9 = 999999
    // and cannot overflow a 32-bit long.
    if (whole < kSaturated) whole = whole * 10 + (value[i] - '0');
  }

  // The fraction only matters as below, at or above one half.
  int first_fraction = 0;
  bool rest_nonzero = false;
  if (i < value.size() && value[i] == '.') {
    ++i;
    if (i < value.size() && IsDigit(value[i])) {
      any_digit = true;
      first_fraction = value[i++] - '0';
      for (; i < value.size() && IsDigit(value[i]); ++i) rest_nonzero |= value[i] != '0';
    }
  }
  if (!any_digit) return reading;
  reading.number = true;
  reading.whole = i == value.size();

  bool above_half = first_fraction > 5 || (first_fraction == 5 && rest_nonzero);
  bool exactly_half = first_fraction == 5 && !rest_nonzero;
  if (above_half || (exactly_half && whole % 2 == 1)) ++whole;

  long signed_value = negative ? -whole : whole;
  // Tested after rounding, so "32767.5" becomes 32768 and counts as clamped, while "-32768.5"
  // rounds to the even 32768 and does not.
  reading.clamped = signed_value < kLowest || signed_value > kHighest;
  reading.value = static_cast<int>(std::clamp(signed_value, kLowest, kHighest));
  return reading;
}

}  // namespace velnor
