#include "hosts/shared/host_timing.h"

#include <algorithm>
#include <cmath>

namespace tob::hosts {

double MachineWakeDeadline(Machine& machine, double now) {
  // What the program looked at in its last pass: the clock at the next tick, a wait of its own
  // when it said when, the periodic event when due (only in a wait that serves it: one that
  // holds it back would be woken again and again once it is overdue); nothing of these, and it
  // waits for input.
  double deadline = machine.clock().DueMonotonic();
  if (machine.periodic_served()) deadline = std::min(deadline, machine.periodic_due());
  deadline = std::min(deadline, machine.overlay().NextExpiry(now));  // a notice running out
  const double sound_end = machine.speaker().QueueEnd();
  if (sound_end > now) deadline = std::min(deadline, sound_end);
  const Screen& s = machine.screen();
  if (s.mode() != ScreenMode::kGraphics && s.cursor_visible()) {
    deadline =
        std::min(deadline, (std::floor(now / kCursorBlinkSeconds) + 1) * kCursorBlinkSeconds);
  }
  return deadline;
}

int WaitMilliseconds(double seconds) {
  const double ms = std::ceil(seconds * 1000.0) + 1;
  return static_cast<int>(std::clamp(std::isnan(ms) ? 1.0 : ms, 1.0, 250.0));
}

}  // namespace tob::hosts
