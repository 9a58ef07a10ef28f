/*
 * Each query reads the real-time clock afresh and breaks it down into local time, so two calls in
 * a row can fall on either side of a second or of midnight.
 */
#include "platform/system_clock.h"

#include <time.h>

namespace velnor::platform {

namespace {

struct LocalNow {
  struct tm tm {};
  long nanoseconds = 0;
};

LocalNow Now() {
  LocalNow now;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  localtime_r(&ts.tv_sec, &now.tm);
  now.nanoseconds = ts.tv_nsec;
  return now;
}

}  // namespace

CalendarDate SystemClock::Date() {
  LocalNow now = Now();
  // struct tm counts years from 1900 and months from 0: 124 and 0 become January 2024.
  return CalendarDate{now.tm.tm_year + 1900, now.tm.tm_mon + 1, now.tm.tm_mday};
}

TimeOfDay SystemClock::Time() {
  LocalNow now = Now();
  return TimeOfDay{now.tm.tm_hour, now.tm.tm_min, now.tm.tm_sec};
}

double SystemClock::SecondsSinceMidnight() {
  LocalNow now = Now();
  // A leap second (tm_sec 60) is folded into the last second of the day.
  int second = now.tm.tm_sec > 59 ? 59 : now.tm.tm_sec;
  // 23:59:60.5 gives 82800 + 3540 + 59 + 0.5 = 86399.5, so the result stays below 86400.
  return now.tm.tm_hour * 3600.0 + now.tm.tm_min * 60.0 + second +
         static_cast<double>(now.nanoseconds) / 1e9;
}

}  // namespace velnor::platform
