/*
 * Compares separate readings of the running clock, so the checks allow for the time that passes
 * between calls and for midnight falling in between.
 */
#include "platform/system_clock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/system_services.h"

namespace velnor::platform {
namespace {

TEST(SystemClock, TimeOfDayAgreesWithSecondsSinceMidnight) {
  SystemClock clock;
  TimeOfDay t = clock.Time();
  double s = clock.SecondsSinceMidnight();
  CalendarDate d = clock.Date();
  double whole = t.hour * 3600.0 + t.minute * 60.0 + t.second;
  // Equal to the second, unless midnight passed between the two calls.
  EXPECT_TRUE((s >= whole && s < whole + 2) || s < 2) << s << " " << whole;
  EXPECT_GE(s, 0);
  EXPECT_LT(s, 86400);
  EXPECT_GE(d.year, 2000);
  EXPECT_TRUE(d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31);
}

TEST(SystemServices, RandomSourceStartsFromTheTimeOfDay) {
  SystemClock clock;
  double before = clock.SecondsSinceMidnight();
  SystemServices services;
  double after = clock.SecondsSinceMidnight();
  auto state = static_cast<double>(services.random.state());
  // Past midnight the later reading is the smaller one, and the two bounds below would be
  // reversed.
  if (after < before) GTEST_SKIP() << "midnight passed";
  // The state counts hundredths of a second: with readings of 10.004 and 10.018 around the
  // seeding, 1000 and 1001 both pass.
  EXPECT_GE(state, std::floor(before * 100));
  EXPECT_LE(state, std::floor(after * 100));
}

}  // namespace
}  // namespace velnor::platform
