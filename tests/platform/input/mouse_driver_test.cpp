#include <gtest/gtest.h>

#include "platform/input/mouse_driver.h"

namespace tob {
namespace {

MouseRegisters Call(MouseDriver& m, uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
  MouseRegisters r;
  r.ax = ax;
  r.cx = cx;
  r.dx = dx;
  m.Int33(r);
  return r;
}

// The vector at 0000:00CC and the byte at its target, as the detection code reads them.
struct Vector {
  uint16_t offset, segment;
  uint8_t target;
};
Vector ReadVector(const MouseDriver& m) {
  Vector v;
  v.offset = static_cast<uint16_t>(m.PeekByte(0, 0xCC) | m.PeekByte(0, 0xCD) << 8);
  v.segment = static_cast<uint16_t>(m.PeekByte(0, 0xCE) | m.PeekByte(0, 0xCF) << 8);
  v.target = m.PeekByte(v.segment, v.offset);
  return v;
}

TEST(MouseDriver, VectorTableShowsEachCase) {
  MouseDriver m;
  m.Configure(MouseVector::kNone, 2);
  Vector none = ReadVector(m);
  EXPECT_EQ(none.offset | none.segment, 0);
  m.Configure(MouseVector::kIret, 2);
  Vector iret = ReadVector(m);
  EXPECT_NE(iret.offset | iret.segment, 0);
  EXPECT_EQ(iret.target, 0xCF);
  m.Configure(MouseVector::kDriver, 3);
  Vector drv = ReadVector(m);
  EXPECT_NE(drv.offset | drv.segment, 0);
  EXPECT_NE(drv.target, 0xCF);
  // The same byte through another segment:offset pair of the same address.
  EXPECT_EQ(m.PeekByte(0x000C, 0x000C), m.PeekByte(0, 0xCC));
}

TEST(MouseDriver, ResetReportsButtonsAndRestoresDefaults) {
  for (uint16_t buttons : {uint16_t{2}, uint16_t{3}, uint16_t{0xFFFF}}) {
    MouseDriver m;
    m.Configure(MouseVector::kDriver, buttons);
    Call(m, 7, 100, 200);
    Call(m, 1);
    MouseRegisters r = Call(m, 0);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, buttons);
    EXPECT_FALSE(m.pointer_visible());
    EXPECT_EQ(m.x(), 320);
    EXPECT_EQ(m.y(), 175);
    m.SetHostPosition(639, 0);
    EXPECT_EQ(m.x(), 639);  // the range is the whole screen again
  }
  for (MouseVector v : {MouseVector::kNone, MouseVector::kIret}) {
    MouseDriver m;
    m.Configure(v, 2);
    MouseRegisters r = Call(m, 0);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(r.bx, 0);
  }
}

TEST(MouseDriver, ShowAndHideCountLikeTheDriver) {
  MouseDriver m;
  m.Configure(MouseVector::kDriver, 2);
  Call(m, 0);
  Call(m, 1);
  EXPECT_TRUE(m.pointer_visible());
  Call(m, 1);  // a second show does not need a second hide
  Call(m, 2);
  EXPECT_FALSE(m.pointer_visible());
  Call(m, 2);
  Call(m, 1);  // two hides need two shows
  EXPECT_FALSE(m.pointer_visible());
  Call(m, 1);
  EXPECT_TRUE(m.pointer_visible());
  EXPECT_EQ(m.calls(), (std::vector<uint16_t>{0, 1, 1, 2, 2, 1, 1}));
}

TEST(MouseDriver, PositionButtonsAndRangesInRegisters) {
  MouseDriver m;
  m.Configure(MouseVector::kDriver, 2);
  Call(m, 0);
  m.SetHostButtons(3);
  m.SetHostPosition(100, 50);
  MouseRegisters r = Call(m, 3);
  EXPECT_EQ(r.bx, 3);
  EXPECT_EQ(r.cx, 100);
  EXPECT_EQ(r.dx, 50);
  Call(m, 7, 500, 200);  // reversed limits are swapped
  Call(m, 8, 300, 100);
  EXPECT_EQ(m.x(), 200);  // position pulled into the new range
  EXPECT_EQ(m.y(), 100);
  Call(m, 4, 0xFFFF, 999);  // -1 and 999: clamped
  r = Call(m, 3);
  EXPECT_EQ(r.cx, 200);
  EXPECT_EQ(r.dx, 300);
  r = Call(m, 0x21, 5, 6);  // an unknown function changes nothing
  EXPECT_EQ(r.ax, 0x21);
  EXPECT_EQ(r.cx, 5);
}

}  // namespace
}  // namespace tob
