#pragma once

namespace velnor::platform {

struct CalendarDate {
  int year = 0;   ///< four digits
  int month = 0;  ///< 1..12
  int day = 0;    ///< 1..31
};

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

/// The local system clock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual CalendarDate Date() = 0;
  virtual TimeOfDay Time() = 0;
  /// Seconds since midnight, with their fraction.
  virtual double SecondsSinceMidnight() = 0;
};

}  // namespace velnor::platform
