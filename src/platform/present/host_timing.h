#pragma once
// What every host's idle wait must respect, whatever system it waits on: the moments at which
// the program can next see something change, and the text cursor's blink.
#include "platform/machine.h"

namespace tob::present {

// Each phase of the text-mode cursor, on and off.
inline constexpr double kCursorBlinkSeconds = 0.25;

// Whether the text-mode cursor shows at host time `now`.
bool CursorPhaseOn(double now);

// The latest host time a wait begun at `now` may end: the clock's next tick (the program sees
// time only in ticks), the end of what the speaker is playing (the program may be waiting for
// it), and, in text mode with the cursor shown, the cursor's next blink. A host adds its own
// reasons to wake sooner (a waiting frame, sound to render).
double MachineWakeDeadline(Machine& machine, double now);

}  // namespace tob::present
