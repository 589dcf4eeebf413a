#pragma once
#include "platform/machine.h"

namespace tob::artplot {

// Busy-waits until the time of day (to four decimals) differs from its start value by at least
// seconds, serving the periodic event and idling each pass. A wait across midnight ends at once;
// 0 or less returns at once.
void WaitSeconds(Machine& machine, float seconds);

}  // namespace tob::artplot
