#include <cmath>
#include <cstdlib>
#include <limits>

#include "modules/utility.h"

namespace tob::modules {

Fixed4 ToFixed4(double seconds) {
  const double scaled = std::nearbyint(seconds * 10000.0);  // halves to even
  constexpr double kLimit = 9.0e17;  // far beyond any time of day, inside int64
  if (!(scaled > -kLimit)) return static_cast<Fixed4>(-kLimit);  // also catches NaN
  if (scaled > kLimit) return static_cast<Fixed4>(kLimit);
  return static_cast<Fixed4>(scaled);
}

namespace {
Fixed4 Now(Machine& machine) { return ToFixed4(machine.clock().TimeOfDay()); }
}  // namespace

// Both waits use the absolute difference, so a wait that spans midnight ends there: the
// difference jumps to nearly a whole day when the clock returns to 0.
void Utility::DelaySeconds(double seconds) {
  const Fixed4 wanted = ToFixed4(seconds);
  const Fixed4 start = Now(machine_);
  while (std::llabs(Now(machine_) - start) < wanted) machine_.Idle();
}

void Utility::PaceWait(double seconds) {
  const Fixed4 wanted = ToFixed4(seconds);
  while (std::llabs(Now(machine_) - PaceMark) < wanted) machine_.Idle();
  PaceMark = Now(machine_);
}

}  // namespace tob::modules
