#pragma once
// What the page tells the program between two of its passes: a list of events of five numbers
// each. The build writes the page's protocol.js from this file (its enum and constants), from
// the host keys of bios_keys.h and the buttons of mouse_driver.h, so both sides use one list.
#include <cstdint>

#include "hosts/shared/bios_keys.h"
#include "platform/input/keyboard.h"

namespace tob::web {

inline constexpr int kEventInts = 5;

enum class Event : int {
  kKey = 1,         // HostKey, the key's unshifted character (or 0), modifier bits
  kText = 2,        // one typed character as a Unicode code point
  kShiftFlags = 3,  // modifier bits, whenever they change
  kPointer = 4,     // x, y in device pixels of the page's viewport
  kButtons = 5,     // the buttons held: kLeftButton, kRightButton, kMiddleButton
  kResize = 6,      // the page changed size, or was shown again
  kChoose = 8,      // a choice of the strip: its place in the list, the list's number
  kHidden = 9,      // 1: the tab was hidden, 0: shown again
};

// The page's modifier bits.
inline constexpr int kLeftShift = 1, kRightShift = 2, kCtrl = 4, kLeftAlt = 8, kRightAlt = 16,
                     kNumLock = 32, kCapsLock = 64, kScrollLock = 128;

inline hosts::KeyMods ModsFromBits(int bits) {
  hosts::KeyMods m;
  m.shift = bits & (kLeftShift | kRightShift);
  m.ctrl = bits & kCtrl;
  m.left_alt = bits & kLeftAlt;
  m.num_lock = bits & kNumLock;
  return m;
}

inline uint8_t ShiftFlagsFromBits(int bits) {
  uint8_t f = 0;
  if (bits & kRightShift) f |= shiftbit::kRightShift;
  if (bits & kLeftShift) f |= shiftbit::kLeftShift;
  if (bits & kCtrl) f |= shiftbit::kCtrl;
  if (bits & (kLeftAlt | kRightAlt)) f |= shiftbit::kAlt;
  if (bits & kScrollLock) f |= shiftbit::kScrollLock;
  if (bits & kNumLock) f |= shiftbit::kNumLock;
  if (bits & kCapsLock) f |= shiftbit::kCapsLock;
  return f;
}

}  // namespace tob::web
