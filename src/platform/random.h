#pragma once
// Uniform random numbers in [0, 1), the same sequence for the same seed on every host.
#include <cstdint>

namespace tob {

class Random {
 public:
  void Seed(uint32_t seed);
  float Next();  // [0, 1)

 private:
  uint64_t state_ = 0x853c49e6748fea9bULL;
};

// Real to integer as the game rounds: to the nearest, halves to the even neighbour.
int RoundHalfEven(double value);

}  // namespace tob
