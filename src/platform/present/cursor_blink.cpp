/*
 * Finds the blink phase from host time alone, keeping no state.
 */
#include "platform/present/cursor_blink.h"

#include <cmath>

namespace tob::present {

bool CursorPhaseOn(double now) {
  return std::fmod(now, 2 * kCursorBlinkSeconds) < kCursorBlinkSeconds;
}

}  // namespace tob::present
