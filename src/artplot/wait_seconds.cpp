#include "artplot/wait_seconds.h"

#include <cstdlib>

#include "platform/random.h"

namespace tob::artplot {

void WaitSeconds(Machine& machine, float seconds) {
  // Not "> 0" is also true for NaN. Beyond a day the difference could never be reached.
  if (!(seconds > 0)) return;
  if (seconds > 86400.0f) seconds = 86400.0f;
  // Four decimal places, as the old fixed-point type read the timer.
  const long long target = RoundHalfEven(static_cast<double>(seconds) * 10000.0);
  const long long start = RoundHalfEven(static_cast<double>(machine.clock().TimeOfDay()) * 10000.0);
  while (true) {
    const long long now = RoundHalfEven(static_cast<double>(machine.clock().TimeOfDay()) * 10000.0);
    // The absolute difference: a wait across midnight sees a large jump and ends.
    if (std::llabs(now - start) >= target) return;
    machine.ServePeriodic();
    machine.Idle();
  }
}

}  // namespace tob::artplot
