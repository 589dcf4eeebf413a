/*
 * Takes the earliest of several candidate times as the end of an idle wait.
 */
#include "platform/present/host_timing.h"

#include <algorithm>
#include <cmath>

namespace tob::present {

bool CursorPhaseOn(double now) {
  return std::fmod(now, 2 * kCursorBlinkSeconds) < kCursorBlinkSeconds;
}

double MachineWakeDeadline(Machine& machine, double now) {
  double deadline = machine.clock().NextTickMonotonic();
  const double sound_end = machine.speaker().QueueEnd();
  if (sound_end > now) deadline = std::min(deadline, sound_end);
  const Screen& s = machine.screen();
  if (s.mode() != ScreenMode::kGraphics && s.cursor_visible()) {
    // At 0.6 with phases of 0.25: floor(2.4) + 1 = 3, so the next change is at 0.75.
    deadline =
        std::min(deadline, (std::floor(now / kCursorBlinkSeconds) + 1) * kCursorBlinkSeconds);
  }
  return deadline;
}

}  // namespace tob::present
