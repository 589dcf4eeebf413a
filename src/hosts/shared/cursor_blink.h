#pragma once
// The text-mode cursor's blink, as every host shows it: the picture draws the cursor in its on
// phase, and a host's idle wait wakes for the next change of phase.
namespace tob::hosts {

// Each phase of the text-mode cursor, on and off.
inline constexpr double kCursorBlinkSeconds = 0.25;

// Whether the text-mode cursor shows at host time `now`.
bool CursorPhaseOn(double now);

}  // namespace tob::hosts
