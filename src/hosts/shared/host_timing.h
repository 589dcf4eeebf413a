#pragma once
// What every host's idle wait must respect, whatever system it waits on: the moments at which
// the program can next see something change, and the text cursor's blink.
#include "hosts/shared/cursor_blink.h"
#include "platform/machine.h"

namespace tob::hosts {

// The latest host time a wait begun at `now` may end: when what the program looked at in its
// last pass can next change (the clock's next tick after a plain read of it, or the moment a
// wait said it acts next; the periodic event when due, in a wait that serves it), the end of
// what the speaker is playing (the program may be waiting for it), and, in text mode with the
// cursor shown, the cursor's next blink, and a notice of the overlay running out. Infinity when
// only input can wake the program. A host adds its own reasons to wake sooner (a waiting frame,
// sound to render).
double MachineWakeDeadline(Machine& machine, double now);

// A wait of that many seconds (any value, infinity too) in whole milliseconds: one past, so
// that the clock has surely moved when the host looks again, and from 1 to 250, so that a host
// looks at least four times a second whatever it waits for (a note in its title running out).
int WaitMilliseconds(double seconds);

}  // namespace tob::hosts
