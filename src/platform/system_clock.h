#pragma once

#include "platform/clock.h"

namespace velnor::platform {

/// The local time of the system clock.
class SystemClock final : public Clock {
 public:
  CalendarDate Date() override;
  TimeOfDay Time() override;
  double SecondsSinceMidnight() override;
};

}  // namespace velnor::platform
