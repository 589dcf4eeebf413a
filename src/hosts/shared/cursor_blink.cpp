/*
 * Derives the blink phase from host time alone: 0.3 s is off.
 */
#include "hosts/shared/cursor_blink.h"

#include <cmath>

namespace tob::hosts {

bool CursorPhaseOn(double now) {
  return std::fmod(now, 2 * kCursorBlinkSeconds) < kCursorBlinkSeconds;
}

}  // namespace tob::hosts
