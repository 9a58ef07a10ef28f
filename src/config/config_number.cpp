#include "config/config_number.h"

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

int ConfigNumber(std::string_view value) {
  size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';

  long whole = 0;
  bool any_digit = false;
  for (; i < value.size() && IsDigit(value[i]); ++i) {
    any_digit = true;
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
  if (!any_digit) return 0;

  bool above_half = first_fraction > 5 || (first_fraction == 5 && rest_nonzero);
  bool exactly_half = first_fraction == 5 && !rest_nonzero;
  if (above_half || (exactly_half && whole % 2 == 1)) ++whole;

  long signed_value = negative ? -whole : whole;
  if (signed_value < kLowest) return static_cast<int>(kLowest);
  if (signed_value > kHighest) return static_cast<int>(kHighest);
  return static_cast<int>(signed_value);
}

}  // namespace velnor
