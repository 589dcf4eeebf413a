#pragma once
// The program's only access to the pointing device: the resident int 33h driver, found through
// its interrupt vector, and the small operations the game builds on. Coordinates are the
// driver's pixels of the 640 x 350 graphics screen.
#include <cstdint>

#include "platform/machine.h"

namespace tob::mmouse {

// Driver function numbers (AX) this layer issues.
namespace fn {
inline constexpr int16_t kReset = 0, kShow = 1, kHide = 2, kGetPosition = 3, kSetPosition = 4,
                         kHorizontalRange = 7, kVerticalRange = 8;
}

class Mouse {
 public:
  explicit Mouse(Machine& machine) : machine_(machine) {}

  // 0: no usable mouse; otherwise the button count the driver reported at its reset (which may
  // be negative: a driver reporting FFFFh leaves -1). Written only by MouseInit.
  int16_t MousePresent = 0;
  // This layer's own bookkeeping of the pointer (the driver's counter is never read).
  int16_t PointerShown = 0;
  // Set once a poll has seen every button up; a click is reported only while armed.
  int16_t ClickArmed = 0;

  // Detects and resets the driver; present becomes the button count. With no driver in the
  // vector it becomes 0; a driver whose reset fails leaves it as it came (0 at start-up).
  // Start-up calls it once with MousePresent.
  void MouseInit(int16_t& present);
  void MouseShow();
  void MouseHide();
  // Note the order: top, left, bottom, right.
  void MouseSetRange(int16_t top, int16_t left, int16_t bottom, int16_t right);
  void MouseSetPos(int16_t x, int16_t y);
  void MouseGetPos(int16_t& x, int16_t& y);
  // One raw driver call: the four registers in, and all four written back.
  void MouseCall(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);
  // Edge-triggered: a press is reported once; Buttons is the raw bit set (1 left, 2 right,
  // 4 middle) of buttons pressed together within the detection window.
  void MouseClick(int16_t& left, int16_t& middle, int16_t& right, int16_t& buttons);

  Machine& machine() { return machine_; }

 private:
  int16_t PollButtons();
  Machine& machine_;
};

}  // namespace tob::mmouse
