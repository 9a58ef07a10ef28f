#include "core/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velnor {
namespace {

// The library's own roundings are the reference, on halves of both signs,
// the doubles next to a half, and numbers too large to have a fraction.
TEST(Rounding, AsTheMathsLibraryRounds) {
  const double halfway_below = std::nextafter(0.5, 0.0);
  const double cases[] = {0.0,
                          -0.0,
                          0.4,
                          0.5,
                          1.5,
                          2.5,
                          -0.5,
                          -1.5,
                          -2.5,
                          -0.4,
                          halfway_below,
                          -halfway_below,
                          std::nextafter(1.5, 2.0),
                          std::nextafter(2.5, 2.0),
                          28.5,
                          26.5,
                          -3.7,
                          1e6 + 0.5,
                          4503599627370495.5,
                          4503599627370497.0,
                          -4503599627370495.5,
                          1e300,
                          -1e300,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
  for (double x : cases) {
    const double even = RoundHalfEven(x);
    EXPECT_EQ(even, std::nearbyint(x)) << x;
    EXPECT_EQ(std::signbit(even), std::signbit(std::nearbyint(x))) << x;
    if (std::fabs(x) < 9e18) {
      EXPECT_EQ(RoundHalfAway(x), std::lround(x)) << x;
    }
  }
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::numeric_limits<double>::quiet_NaN())));
}

// Every day count a weekday is taken from, and every twelfth, as the date
// fields and the percentages meet them.
TEST(Rounding, SmallNumbersInSteps) {
  for (int i = -40000; i <= 40000; ++i) {
    const double x = i / 12.0;
    ASSERT_EQ(RoundHalfEven(x), std::nearbyint(x)) << x;
    ASSERT_EQ(RoundHalfAway(x), std::lround(x)) << x;
    const float f = static_cast<float>(i) / 4.0f;
    ASSERT_EQ(RoundHalfAway(f), std::lround(f)) << f;
  }
}

}  // namespace
}  // namespace velnor
