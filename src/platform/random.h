#pragma once
// Uniform random numbers in [0, 1), the same sequence for the same seed on every host.
#include <cstdint>

namespace tob {

class Random {
 public:
  void Seed(uint32_t seed);
  float Next();  // [0, 1)

  // The generator's whole state, for a kept game.
  uint64_t state() const { return state_; }
  void set_state(uint64_t state) { state_ = state; }

 private:
  uint64_t state_ = 0x853c49e6748fea9bULL;
};

// Real to integer as the game rounds: to the nearest, halves to the even neighbour.
int RoundHalfEven(double value);

}  // namespace tob
