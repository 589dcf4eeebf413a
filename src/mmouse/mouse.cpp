#include "mmouse/mouse.h"

namespace tob::mmouse {

namespace {
// Presses within this many polls of each other count as one click.
constexpr int kClickWindowPolls = 200;
// The interrupt-return instruction a vector points at when no driver is resident.
constexpr uint8_t kIretOpcode = 0xCF;
}  // namespace

void Mouse::MouseCall(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
  MouseRegisters regs;
  regs.ax = static_cast<uint16_t>(ax);
  regs.bx = static_cast<uint16_t>(bx);
  regs.cx = static_cast<uint16_t>(cx);
  regs.dx = static_cast<uint16_t>(dx);
  machine_.mouse().Int33(regs);
  ax = static_cast<int16_t>(regs.ax);
  bx = static_cast<int16_t>(regs.bx);
  cx = static_cast<int16_t>(regs.cx);
  dx = static_cast<int16_t>(regs.dx);
}

void Mouse::MouseInit(int16_t& present) {
  // Calling into an empty vector would jump to address 0 on the PC: look before calling.
  MouseDriver& driver = machine_.mouse();
  const uint16_t offset =
      static_cast<uint16_t>(driver.PeekByte(0, 0xCC) | (driver.PeekByte(0, 0xCD) << 8));
  const uint16_t segment =
      static_cast<uint16_t>(driver.PeekByte(0, 0xCE) | (driver.PeekByte(0, 0xCF) << 8));
  if ((segment == 0 && offset == 0) || driver.PeekByte(segment, offset) == kIretOpcode) {
    present = 0;
    return;
  }
  int16_t ax = fn::kReset, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  if (ax != 0) present = bx;
}

void Mouse::MouseShow() {
  if (PointerShown != 0 || MousePresent == 0) return;
  int16_t ax = fn::kShow, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  PointerShown = 1;
}

void Mouse::MouseHide() {
  // A driver that reported a negative button count keeps its pointer: only > 0 hides.
  if (MousePresent <= 0 || PointerShown <= 0) return;
  int16_t ax = fn::kHide, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  PointerShown = 0;
}

void Mouse::MouseSetRange(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  int16_t ax = fn::kHorizontalRange, bx = 0, cx = left, dx = right;
  MouseCall(ax, bx, cx, dx);
  ax = fn::kVerticalRange;
  bx = 0;
  cx = top;
  dx = bottom;
  MouseCall(ax, bx, cx, dx);
}

void Mouse::MouseSetPos(int16_t x, int16_t y) {
  if (MousePresent == 0) return;
  int16_t ax = fn::kSetPosition, bx = 0, cx = x, dx = y;
  MouseCall(ax, bx, cx, dx);
}

void Mouse::MouseGetPos(int16_t& x, int16_t& y) {
  int16_t ax = fn::kGetPosition, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  x = cx;
  y = dx;
}

int16_t Mouse::PollButtons() {
  int16_t ax = fn::kGetPosition, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  return bx;
}

void Mouse::MouseClick(int16_t& left, int16_t& middle, int16_t& right, int16_t& buttons) {
  left = middle = right = buttons = 0;
  if (ClickArmed == 1) {
    int16_t seen = 0;
    int16_t last = PollButtons();
    while (last != 0) {
      for (int i = 0; i < kClickWindowPolls; ++i) {
        if (last != 0) seen = static_cast<int16_t>(seen | last);
        last = PollButtons();
      }
      if (seen == last) {
        last = 0;  // the same buttons throughout the window: one click, released or held
      } else if (last != 0) {
        // Buttons changed and some are still down. The host delivers button changes only while
        // the machine idles, so let it run before watching another window.
        machine_.Idle();
      }
    }
    left = (seen & 1) ? 1 : 0;
    right = (seen & 2) ? 1 : 0;
    middle = (seen & 4) ? 1 : 0;
    buttons = seen;
    ClickArmed = 0;
  }
  if (PollButtons() == 0) ClickArmed = 1;
}

}  // namespace tob::mmouse
