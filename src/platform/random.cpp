#include "platform/random.h"

#include <cmath>

namespace tob {

// PCG32 (XSH RR): small, fast and the same on every host.
namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;

uint32_t Step(uint64_t& state) {
  uint64_t old = state;
  state = old * kMultiplier + kIncrement;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}
}  // namespace

void Random::Seed(uint32_t seed) {
  state_ = 0;
  Step(state_);
  state_ += seed;
  Step(state_);
}

float Random::Next() {
  // 24 bits fit a float's mantissa exactly, so the result is never rounded up to 1.
  uint32_t bits = Step(state_) >> 8;
  return static_cast<float>(bits) / 16777216.0f;
}

int RoundHalfEven(double value) {
  // Written out rather than left to the floating-point rounding mode, which a host may change.
  if (std::isnan(value)) return 0;
  double lower = std::floor(value);
  double rest = value - lower;
  double rounded = lower;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(lower, 2.0) != 0.0)) rounded = lower + 1.0;
  // Out-of-range values saturate instead of overflowing the conversion.
  if (rounded >= 2147483647.0) return 2147483647;
  if (rounded <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(rounded);
}

}  // namespace tob
