#include "platform/input/mouse_driver.h"

#include <algorithm>

#include "platform/record/byte_record.h"

namespace tob {

namespace {
// Where the modelled vector points when something is there: an address in the upper memory
// area, where nothing else of the model lives.
constexpr uint16_t kTargetSegment = 0xC800;
constexpr uint16_t kTargetOffset = 0x0010;
constexpr uint8_t kIretOpcode = 0xCF;
constexpr uint8_t kFarJumpOpcode = 0xEA;  // what a resident driver's entry typically starts with
}  // namespace

void MouseDriver::Configure(MouseVector vector, uint16_t buttons) {
  vector_ = vector;
  buttons_count_ = buttons;
}

uint8_t MouseDriver::PeekByte(uint16_t segment, uint16_t offset) const {
  uint32_t linear = (static_cast<uint32_t>(segment) << 4) + offset;
  bool has_target = vector_ != MouseVector::kNone;
  uint16_t seg = has_target ? kTargetSegment : 0;
  uint16_t off = has_target ? kTargetOffset : 0;
  switch (linear) {
    case 0xCC:
      return static_cast<uint8_t>(off & 0xFF);
    case 0xCD:
      return static_cast<uint8_t>(off >> 8);
    case 0xCE:
      return static_cast<uint8_t>(seg & 0xFF);
    case 0xCF:
      return static_cast<uint8_t>(seg >> 8);
    default:
      break;
  }
  if (has_target && linear == (static_cast<uint32_t>(seg) << 4) + off)
    return vector_ == MouseVector::kIret ? kIretOpcode : kFarJumpOpcode;
  return 0;
}

void MouseDriver::Clamp() {
  x_ = std::clamp(x_, min_x_, max_x_);
  y_ = std::clamp(y_, min_y_, max_y_);
}

void MouseDriver::Int33(MouseRegisters& regs) {
  // The click reader polls hundreds of times per press; over hours of play the record would
  // grow without end, so it keeps the most recent half once it gets large.
  constexpr std::size_t kMaxCalls = std::size_t{1} << 20;
  if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxCalls / 2);
  calls_.push_back(regs.ax);
  // Without a driver the call goes nowhere useful; an IRET returns with the registers as they were.
  if (vector_ != MouseVector::kDriver) {
    return;
  }
  auto as_int = [](uint16_t v) { return static_cast<int>(static_cast<int16_t>(v)); };
  switch (regs.ax) {
    case 0:
      regs.ax = 0xFFFF;
      regs.bx = buttons_count_;
      show_count_ = 0;
      min_x_ = 0;
      max_x_ = 639;
      min_y_ = 0;
      max_y_ = 349;
      x_ = 320;
      y_ = 175;
      break;
    case 1:
      // The counter never goes above 1: a show after several hides only undoes one of them.
      if (show_count_ < 1) ++show_count_;
      break;
    case 2:
      --show_count_;
      break;
    case 3:
      ++status_reads_;
      regs.bx = button_bits_;
      regs.cx = static_cast<uint16_t>(x_);
      regs.dx = static_cast<uint16_t>(y_);
      break;
    case 4:
      x_ = as_int(regs.cx);
      y_ = as_int(regs.dx);
      Clamp();
      ++placements_;
      break;
    case 7: {
      int a = as_int(regs.cx), b = as_int(regs.dx);
      min_x_ = std::min(a, b);
      max_x_ = std::max(a, b);
      Clamp();
      break;
    }
    case 8: {
      int a = as_int(regs.cx), b = as_int(regs.dx);
      min_y_ = std::min(a, b);
      max_y_ = std::max(a, b);
      Clamp();
      break;
    }
    default:
      break;
  }
}

void MouseDriver::SetHostPosition(int x, int y) {
  x_ = x;
  y_ = y;
  Clamp();
}

void MouseDriver::SetHostButtons(uint16_t bits) { button_bits_ = bits & 7; }

// --- A kept game ---------------------------------------------------------------------------------

void MouseDriver::Save(RecordWriter& out) const {
  for (int v : {x_, y_, min_x_, max_x_, min_y_, max_y_, show_count_}) out.I32(v);
}

void MouseDriver::Restore(RecordReader& in) {
  int v[7];
  for (int& value : v) {
    value = in.I32();
    if (value < -32768 || value > 65535) throw RecordError("a mouse driver value is out of range");
  }
  if (v[2] > v[3] || v[4] > v[5]) throw RecordError("the mouse ranges are upside down");
  x_ = v[0];
  y_ = v[1];
  min_x_ = v[2];
  max_x_ = v[3];
  min_y_ = v[4];
  max_y_ = v[5];
  show_count_ = v[6];
  Clamp();
}

}  // namespace tob
