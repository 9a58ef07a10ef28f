#pragma once

#include <cstdint>

namespace velnor::platform {

/// The reproducible pseudo-random source: a 32-bit linear congruential state.
class Random {
 public:
  virtual ~Random() = default;
  /// A value in [0, 1).
  virtual double Next() = 0;
  /// Seeds from a time of day: state = floor(seconds * 100) mod 2^32.
  virtual void SeedFromSeconds(double seconds) = 0;
};

class LcgRandom final : public Random {
 public:
  explicit LcgRandom(std::uint32_t state = 0) : state_(state) {}
  double Next() override {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_) / 4294967296.0;
  }
  void SeedFromSeconds(double seconds) override;
  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_;
};

/// k = integer part of (n * r + 1), kept within 1..n.
int RandomPick(Random& random, int n);

}  // namespace velnor::platform
