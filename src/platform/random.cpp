#include "platform/random.h"

#include <cmath>

namespace velnor::platform {

void LcgRandom::SeedFromSeconds(double seconds) {
  double hundredths = std::floor(seconds * 100.0);
  if (!(hundredths >= 0)) hundredths = 0;  // NaN or negative: start from zero
  // What is left over whole multiples of 2^32: exact for any number not below
  // zero, as fmod is, without the maths library.
  constexpr double kStates = 4294967296.0;
  state_ = static_cast<std::uint32_t>(hundredths - std::floor(hundredths / kStates) * kStates);
}

int RandomPick(Random& random, int n) {
  if (n < 1) return 1;
  int k = static_cast<int>(n * random.Next() + 1);
  if (k < 1) k = 1;
  if (k > n) k = n;
  return k;
}

}  // namespace velnor::platform
