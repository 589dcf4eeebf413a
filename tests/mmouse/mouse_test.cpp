/*
 * Runs a Mouse against a headless machine with a simulated driver and checks both the values
 * handed back and the driver function numbers that machine recorded. Apart from the raw MouseCall
 * test, MouseInit comes first, because showing, hiding and positioning depend on the button count
 * it stores. Position and buttons are set from the host side, and the Mouse finds out about them
 * at its next call.
 */
#include "mmouse/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "hosts/headless/headless_host.h"

namespace tob::mmouse {
namespace {

// The count is unsigned here but read back as int16_t, so 0xFFFF arrives in MousePresent as -1.
MachineOptions WithMouse(MouseVector vector, uint16_t buttons = 2) {
  MachineOptions options = headless::HeadlessOptions();
  options.mouse_vector = vector;
  options.mouse_buttons = buttons;
  return options;
}

// The fields start at -1 so that a 0 in a result proves MouseClick wrote it.
struct Click {
  int16_t left = -1, middle = -1, right = -1, buttons = -1;
};

// Not a plain read: the call can arm the mouse or use up a click, so how often a test calls it
// matters.
Click ReadClick(Mouse& mouse) {
  Click c;
  mouse.MouseClick(c.left, c.middle, c.right, c.buttons);
  return c;
}

// No vector and an IRET vector both give 0 without a driver call. A driver with no buttons gives 0
// too, and just the recorded reset, function 0, tells it apart.
TEST(MouseInit, EveryVectorCase) {
  struct Case {
    const char* name;
    MouseVector vector;
    uint16_t buttons;
    int16_t present;
    std::vector<uint16_t> calls;
  };
  const Case cases[] = {
      {"empty vector: the driver is never called", MouseVector::kNone, 2, 0, {}},
      {"vector at an IRET byte", MouseVector::kIret, 2, 0, {}},
      {"two-button driver", MouseVector::kDriver, 2, 2, {0}},
      {"three-button driver", MouseVector::kDriver, 3, 3, {0}},
      {"driver reporting FFFFh buttons", MouseVector::kDriver, 0xFFFF, -1, {0}},
      {"driver reporting no buttons", MouseVector::kDriver, 0, 0, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless::HeadlessMachine hm(WithMouse(c.vector, c.buttons));
    Mouse mouse(hm.machine);
    mouse.MouseInit(mouse.MousePresent);
    EXPECT_EQ(mouse.MousePresent, c.present);
    EXPECT_EQ(hm.machine.mouse().calls(), c.calls);
  }
}

// Starts from 5 so that the 0 must have been written by MouseInit.
TEST(MouseInit, NoDriverClearsTheCallersValue) {
  headless::HeadlessMachine hm(WithMouse(MouseVector::kNone));
  Mouse mouse(hm.machine);
  int16_t present = 5;
  mouse.MouseInit(present);
  EXPECT_EQ(present, 0);
}

TEST(MousePointer, ShowAndHideIssueOneDriverCallPerChange) {
  headless::HeadlessMachine hm(WithMouse(MouseVector::kDriver));
  Mouse mouse(hm.machine);
  mouse.MouseInit(mouse.MousePresent);
  // A reference, so the later checks see the numbers added after this line.
  const auto& calls = hm.machine.mouse().calls();

  mouse.MouseHide();  // never shown: nothing to hide
  EXPECT_EQ(calls, (std::vector<uint16_t>{0}));
  mouse.MouseShow();
  mouse.MouseShow();
  EXPECT_EQ(calls, (std::vector<uint16_t>{0, 1}));
  EXPECT_EQ(mouse.PointerShown, 1);
  EXPECT_TRUE(hm.machine.mouse().pointer_visible());
  mouse.MouseHide();
  mouse.MouseHide();
  EXPECT_EQ(calls, (std::vector<uint16_t>{0, 1, 2}));
  EXPECT_EQ(mouse.PointerShown, 0);
  EXPECT_FALSE(hm.machine.mouse().pointer_visible());
}

// With MousePresent at -1, showing still calls function 1, but hiding makes no call and leaves
// PointerShown at 1.
TEST(MousePointer, NegativeButtonCountShowsButNeverHides) {
  headless::HeadlessMachine hm(WithMouse(MouseVector::kDriver, 0xFFFF));
  Mouse mouse(hm.machine);
  mouse.MouseInit(mouse.MousePresent);
  mouse.MouseShow();
  mouse.MouseHide();
  EXPECT_EQ(hm.machine.mouse().calls(), (std::vector<uint16_t>{0, 1}));
  EXPECT_EQ(mouse.PointerShown, 1);
}

TEST(MousePointer, WithoutMouseShowHideAndSetPosDoNothing) {
  headless::HeadlessMachine hm(WithMouse(MouseVector::kNone));
  Mouse mouse(hm.machine);
  mouse.MouseInit(mouse.MousePresent);
  mouse.MouseShow();
  mouse.MouseHide();
  mouse.MouseSetPos(100, 100);
  EXPECT_TRUE(hm.machine.mouse().calls().empty());
  EXPECT_EQ(mouse.PointerShown, 0);
}

// The arguments are row first: y runs from 3 to 303 and x from 4 to 517. Functions 7 and 8 set the
// horizontal and vertical limits, so the host position (639, 349) reads back as (517, 303) and (0,
// 0) as (4, 3).
TEST(MousePosition, RangeTakesTopLeftBottomRight) {
  headless::HeadlessMachine hm(WithMouse(MouseVector::kDriver));
  Mouse mouse(hm.machine);
  mouse.MouseInit(mouse.MousePresent);
  mouse.MouseSetRange(3, 4, 303, 517);
  EXPECT_EQ(hm.machine.mouse().calls(), (std::vector<uint16_t>{0, 7, 8}));

  int16_t x = 0, y = 0;
  hm.machine.mouse().SetHostPosition(639, 349);
  mouse.MouseGetPos(x, y);
  EXPECT_EQ(x, 517);
  EXPECT_EQ(y, 303);
  hm.machine.mouse().SetHostPosition(0, 0);
  mouse.MouseGetPos(x, y);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 3);

  // Inside the range a position comes back unchanged, here with x first.
  mouse.MouseSetPos(265, 174);
  mouse.MouseGetPos(x, y);
  EXPECT_EQ(x, 265);
  EXPECT_EQ(y, 174);
}

// Driver function 3 returns the buttons along with the position, so held buttons must not leak
// into x or y.
TEST(MousePosition, GetPosIgnoresButtons) {
  headless::HeadlessMachine hm(WithMouse(MouseVector::kDriver));
  Mouse mouse(hm.machine);
  mouse.MouseInit(mouse.MousePresent);
  hm.machine.mouse().SetHostPosition(100, 50);
  hm.machine.mouse().SetHostButtons(3);
  int16_t x = 0, y = 0;
  mouse.MouseGetPos(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
}

// Function 0 answers in ax and bx, function 3 in cx and dx, so the two calls together cover the
// four registers.
TEST(MouseCall, WritesAllFourRegistersBack) {
  headless::HeadlessMachine hm(WithMouse(MouseVector::kDriver, 3));
  Mouse mouse(hm.machine);
  int16_t ax = 0, bx = 7, cx = 7, dx = 7;
  mouse.MouseCall(ax, bx, cx, dx);
  EXPECT_EQ(ax, -1);  // FFFFh: installed
  EXPECT_EQ(bx, 3);
  hm.machine.mouse().SetHostPosition(12, 34);
  ax = 3;
  mouse.MouseCall(ax, bx, cx, dx);
  EXPECT_EQ(cx, 12);
  EXPECT_EQ(dx, 34);
}

// Initialises the mouse but makes no MouseClick call, so each test begins unarmed. hm must stay
// declared before mouse, which is built from hm.machine.
class MouseClickTest : public ::testing::Test {
 protected:
  MouseClickTest() : hm(WithMouse(MouseVector::kDriver)), mouse(hm.machine) {
    mouse.MouseInit(mouse.MousePresent);
  }
  // Bit 0 is the left button, bit 1 the right and bit 2 the middle.
  void Buttons(uint16_t bits) { hm.machine.mouse().SetHostButtons(bits); }
  headless::HeadlessMachine hm;
  Mouse mouse;
};

TEST_F(MouseClickTest, FirstCallOfTheRunReportsNothingEvenWithAButtonDown) {
  Buttons(1);
  EXPECT_EQ(ReadClick(mouse).buttons, 0);
  EXPECT_EQ(mouse.ClickArmed, 0);  // still held: not armed
  Buttons(0);
  EXPECT_EQ(ReadClick(mouse).buttons, 0);
  EXPECT_EQ(mouse.ClickArmed, 1);
}

TEST_F(MouseClickTest, HeldButtonIsOneClickUntilSeenReleased) {
  ReadClick(mouse);  // arms
  Buttons(1);
  Click c = ReadClick(mouse);
  EXPECT_EQ(c.left, 1);
  EXPECT_EQ(c.middle, 0);
  EXPECT_EQ(c.right, 0);
  EXPECT_EQ(c.buttons, 1);
  // Neither repeated calls nor passing time may re-arm a held button.
  for (int i = 0; i < 50; ++i) {
    hm.machine.Idle();
    EXPECT_EQ(ReadClick(mouse).buttons, 0) << "call " << i << " while held";
  }
  Buttons(0);
  EXPECT_EQ(ReadClick(mouse).buttons, 0);  // sees the release and arms
  Buttons(1);
  EXPECT_EQ(ReadClick(mouse).buttons, 1);
}

TEST_F(MouseClickTest, ButtonsTogetherAreOneCombinedClick) {
  struct Case {
    uint16_t bits;
    Click expected;
  };
  const Case cases[] = {
      {3, {1, 0, 1, 3}},
      {2, {0, 0, 1, 2}},
      {4, {0, 1, 0, 4}},
      {7, {1, 1, 1, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    // A call with the buttons up re-arms the mouse; without it the next case would report no
    // click.
    Buttons(0);
    ReadClick(mouse);
    Buttons(c.bits);
    Click got = ReadClick(mouse);
    EXPECT_EQ(got.left, c.expected.left);
    EXPECT_EQ(got.middle, c.expected.middle);
    EXPECT_EQ(got.right, c.expected.right);
    EXPECT_EQ(got.buttons, c.expected.buttons);
  }
}

// MouseClick looks at the buttons as they are when called, so a press that begins and ends between
// two calls is lost.
TEST_F(MouseClickTest, ReleaseBeforeTheCallIsNoClick) {
  ReadClick(mouse);
  Buttons(1);
  hm.machine.Idle();
  Buttons(0);
  EXPECT_EQ(ReadClick(mouse).buttons, 0);
}

}  // namespace
}  // namespace tob::mmouse
