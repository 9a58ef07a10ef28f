/*
 * Seeds the random source in the constructor body, when clock and random already exist.
 */
#include "platform/system_services.h"

namespace velnor::platform {

SystemServices::SystemServices() {
  random.SeedFromSeconds(clock.SecondsSinceMidnight());
}

}  // namespace velnor::platform
