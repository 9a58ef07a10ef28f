#pragma once

#include <cmath>

namespace velnor {

// The program's roundings, done here rather than by the maths library: a run
// then loads one shared library less, and these few are all it needs of it.

/// `x` rounded to a whole number, halves to the even neighbour (what the
/// processor does, and `std::nearbyint` in its usual mode).
inline double RoundHalfEven(double x) {
  // Beyond 2^52 every double is whole already; below it, adding and taking
  // away 2^52 leaves the whole number the processor rounds to.
  constexpr double kWhole = 4503599627370496.0;
  if (!(std::fabs(x) < kWhole)) return x;
  const double r = x >= 0 ? (x + kWhole) - kWhole : (x - kWhole) + kWhole;
  return std::copysign(r, x);
}

/// `x` rounded to a whole number, halves away from zero (`std::lround`), for
/// an `x` within the range of `long long`.
inline long long RoundHalfAway(double x) {
  const long long whole = static_cast<long long>(x);   // toward zero
  const double rest = x - static_cast<double>(whole);  // exact below 2^52
  if (rest >= 0.5) return whole + 1;
  if (rest <= -0.5) return whole - 1;
  return whole;
}

}  // namespace velnor
