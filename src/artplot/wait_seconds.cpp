#include "artplot/wait_seconds.h"

#include <cstdlib>

#include "modules/utility.h"

namespace tob::artplot {

void WaitSeconds(Machine& machine, float seconds) {
  // Not "> 0" is also true for NaN. Beyond a day the difference could never be reached.
  if (!(seconds > 0)) return;
  if (seconds > 86400.0f) seconds = 86400.0f;
  // Four decimal places, as the utility library's waits compute with the timer.
  const modules::Fixed4 target = modules::ToFixed4(seconds);
  const modules::Fixed4 start = modules::ToFixed4(machine.clock().TimeOfDay());
  while (true) {
    const modules::Fixed4 now = modules::ToFixed4(machine.clock().TimeOfDay());
    // The absolute difference: a wait across midnight sees a large jump and ends.
    if (std::llabs(now - start) >= target) return;
    machine.ServePeriodic();
    machine.Idle();
  }
}

}  // namespace tob::artplot
