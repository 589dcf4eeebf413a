// Lines, boxes, ellipses, pixels, pages and the palette of the graphics screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/screen/screen.h"
#include "platform/trace/trace.h"

namespace tob {
namespace {

// Draws through Screen's calls and checks the result by reading back single pixels, row strings,
// page text or rendered RGB. Each fixture test starts with its own Screen in graphics mode,
// drawing to and showing page 0. Tests that try several shapes on one screen clear page 0 in
// between, since leftover pixels would be read as part of the next shape. The pointer arrow test
// works on a bare RGB buffer, and the trace test builds its own Screen around a Trace.
class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override { screen.SetGraphicsMode(0, 0); }
  // Row y from x0 to x1 as digits (hex), '.' for 0.
  std::string Row(int y, int x0, int x1) const {
    std::string s;
    for (int x = x0; x <= x1; ++x) {
      // The range must lie on the screen: GetPixel gives -1 outside, which is no index into the
      // digits.
      int c = screen.GetPixel(x, y);
      s.push_back(c == 0 ? '.' : "0123456789ABCDEF"[c]);
    }
    return s;
  }
  Screen screen;
};

TEST_F(DrawTest, PixelsClipAndReadMinusOneOutside) {
  screen.SetPixel(-1, 0, 5);
  screen.SetPixel(640, 0, 5);
  // 21 is 16 + 5, so 5 is stored; 639 and 349 are the last column and row.
  screen.SetPixel(639, 349, 21);  // attribute bits above 15 are dropped
  EXPECT_EQ(screen.GetPixel(639, 349), 5);
  EXPECT_EQ(screen.GetPixel(-1, 0), -1);
  EXPECT_EQ(screen.GetPixel(0, 350), -1);
  EXPECT_EQ(screen.GetPixelOnPage(2, 0, 0), -1);
}

TEST_F(DrawTest, StyleMaskRunsFromTheFirstPointAndLeavesZeroBits) {
  struct Case {
    int x1, x2;
    uint16_t style;
    const char* row;
  };
  // Bit 15 belongs to the first pixel and the mask repeats after 16: 0x8001 lights steps 0, 15 and
  // 16. Drawn from 19 down to 0, 0xC000 lights steps 0, 1, 16 and 17, which are x = 19, 18, 3 and
  // 2.
  for (Case c : {Case{0, 19, 0xFFFF, "44444444444444444444"},
                 {0, 19, 0xF0F0, "4444....4444....4444"},
                 {0, 19, 0x8001, "4..............44..."},
                 {19, 0, 0xC000, "..44..............44"},  // drawn right to left
                 {0, 19, 0x0000, "...................."}}) {
    screen.ClearPage(0);
    screen.Line(c.x1, 5, c.x2, 5, 4, c.style);
    std::string want = c.row;
    want.resize(20);
    EXPECT_EQ(Row(5, 0, 19), want) << std::hex << c.style;
  }
  // A zero bit leaves what was there.
  screen.Line(0, 6, 7, 6, 2);
  // 0xAAAA has its top bit set, so even x turn 4 and odd x keep the 2 drawn before.
  screen.Line(0, 6, 7, 6, 4, 0xAAAA);
  EXPECT_EQ(Row(6, 0, 7), "42424242");
}

TEST_F(DrawTest, ClippedLineKeepsThePatternPhase) {
  screen.Line(-3, 0, 40, 0, 4, 0x8000);  // on at -3, 13, 29
  EXPECT_EQ(screen.GetPixel(13, 0), 4);
  EXPECT_EQ(screen.GetPixel(29, 0), 4);
  EXPECT_EQ(screen.GetPixel(12, 0), 0);
  // This would be lit if the pattern started afresh at the screen edge instead of at x = -3.
  EXPECT_EQ(screen.GetPixel(0, 0), 0);
}

TEST_F(DrawTest, LinesIncludeBothEndsAndFarEndsDoNotHang) {
  screen.Line(10, 10, 20, 15, 3);
  EXPECT_EQ(screen.GetPixel(10, 10), 3);
  EXPECT_EQ(screen.GetPixel(20, 15), 3);
  int n = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) n += screen.GetPixel(x, y) == 3;
  // The line spans 10 in x and 5 in y, so x leads: ten steps, and eleven pixels with both ends.
  EXPECT_EQ(n, 11);  // one pixel per step of the longer axis
  // The ends lie 4,000,000,000 apart, more than a 32-bit int holds and far too many steps to walk
  // one by one when only 640 columns show.
  screen.Line(-2000000000, 100, 2000000000, 100, 6);
  screen.Line(320, -2000000000, 320, 2000000000, 6);
  EXPECT_EQ(screen.GetPixel(0, 100), 6);
  EXPECT_EQ(screen.GetPixel(320, 0), 6);
  screen.Line(-2000000000, -2000000000, 2000000000, 2000000000, 2);
  EXPECT_EQ(screen.GetPixel(5, 5), 2);
  EXPECT_EQ(screen.GetPixel(6, 5), 0);
}

TEST_F(DrawTest, BoxOutlineDrawsEachCornerOnceWithOnePattern) {
  screen.Box(50, 40, 10, 10, 5);  // corners in any order
  EXPECT_EQ(screen.GetPixel(10, 10), 5);
  EXPECT_EQ(screen.GetPixel(50, 40), 5);
  EXPECT_EQ(screen.GetPixel(30, 25), 0);
  // Perimeter of a 9 x 9 box is 32 pixels: style 0x8000 must light exactly 2 of them.
  screen.ClearPage(0);
  // 4 * 8 = 32 pixels hold the 16-bit pattern exactly twice. Restarting it on each side, or
  // visiting a corner twice, would shift the phase and could change the count.
  screen.Box(100, 100, 108, 108, 5, 0x8000);
  int n = 0;
  for (int y = 100; y <= 108; ++y)
    for (int x = 100; x <= 108; ++x) n += screen.GetPixel(x, y) == 5;
  EXPECT_EQ(n, 2);
}

TEST_F(DrawTest, FilledBoxIsClippedAndInclusive) {
  screen.FilledBox(637, 347, 700, 400, 8);
  EXPECT_EQ(screen.GetPixel(637, 347), 8);
  EXPECT_EQ(screen.GetPixel(639, 349), 8);
  EXPECT_EQ(screen.GetPixel(636, 347), 0);
}

TEST_F(DrawTest, EllipseAspectChoosesTheRadiusAxis) {
  struct Case {
    double aspect;
    int rx, ry;
  };
  // Up to 1 the radius is horizontal and ry = 20 * aspect, so 0.5 gives 10; above 1 it is vertical
  // and rx = 20 / aspect, so 2.0 also gives 10.
  for (Case c : {Case{0.5, 20, 10}, {2.0, 10, 20}, {1.0, 20, 20}, {kDefaultAspect, 20, 15}}) {
    screen.ClearPage(0);
    screen.Ellipse(100, 100, 20, 9, c.aspect);
    EXPECT_EQ(screen.GetPixel(100 + c.rx, 100), 9) << c.aspect;
    EXPECT_EQ(screen.GetPixel(100 - c.rx, 100), 9) << c.aspect;
    EXPECT_EQ(screen.GetPixel(101 + c.rx, 100), 0) << c.aspect;
    EXPECT_EQ(screen.GetPixel(100, 100 - c.ry), 9) << c.aspect;
    EXPECT_EQ(screen.GetPixel(100, 100 + c.ry), 9) << c.aspect;
    EXPECT_EQ(screen.GetPixel(100, 99 - c.ry), 0) << c.aspect;
    EXPECT_EQ(screen.GetPixel(100, 100), 0) << c.aspect;
  }
  // Only the visible arc of an ellipse far larger than the screen.
  screen.ClearPage(0);
  // The top of the circle is at 1175 - 1000 = 175, so the rows just above and below it must stay
  // empty at x = 320.
  screen.Ellipse(320, 1175, 1000, 9, 1.0);
  EXPECT_EQ(screen.GetPixel(320, 175), 9);
  EXPECT_EQ(screen.GetPixel(320, 174), 0);
  EXPECT_EQ(screen.GetPixel(320, 176), 0);
  screen.Ellipse(100, 100, -5, 9);  // nonsense radii draw nothing and do not crash
  screen.Ellipse(100, 100, 1e300, 9, 0.5);
  screen.Ellipse(100, 100, 5, 9, 0.0);
}

TEST_F(DrawTest, PagesAreDrawnAndShownIndependently) {
  // The first argument is the page drawn to, the second the page shown, so the pixel and the text
  // below reach page 1 while page 0 stays on view.
  screen.SetGraphicsMode(1, 0);
  screen.SetPixel(3, 3, 7);
  screen.Locate(2, 1);
  screen.Print("Hi");
  EXPECT_EQ(screen.GetPixelOnPage(0, 3, 3), 0);
  EXPECT_EQ(screen.GetPixelOnPage(1, 3, 3), 7);
  EXPECT_EQ(screen.ShownRowText(2).substr(0, 2), "  ");
  // The copy carries the text record along with the pixels, so the shown row reads "Hi" too.
  screen.CopyPage(1, 0);
  EXPECT_EQ(screen.GetPixelOnPage(0, 3, 3), 7);
  EXPECT_EQ(screen.ShownRowText(2).substr(0, 2), "Hi");
  // Reselecting graphics mode keeps the pictures; coming from text clears them.
  screen.SetGraphicsMode(0, 1);
  EXPECT_EQ(screen.GetPixelOnPage(1, 3, 3), 7);
  screen.SetTextMode(80);
  screen.SetGraphicsMode(0, 0);
  EXPECT_EQ(screen.GetPixelOnPage(1, 3, 3), 0);
  EXPECT_EQ(screen.RowText(1, 2).substr(0, 2), "  ");
}

TEST_F(DrawTest, LesserDisplaysRefuseModeAndPalette) {
  Screen plain;
  plain.SetDisplayCaps(false, false);
  // Caught by hand because the error's code is checked as well as its type.
  try {
    plain.SetGraphicsMode(0, 0);
    FAIL() << "graphics mode accepted";
  } catch (const MachineError& e) {
    EXPECT_EQ(e.code(), kIllegalFunctionCall);
  }
  int16_t regs[16] = {};
  auto before = plain.palette();
  EXPECT_FALSE(plain.LoadPalette(regs));
  EXPECT_EQ(plain.palette(), before);
  EXPECT_THROW(screen.SetGraphicsMode(2, 0), MachineError);
}

TEST_F(DrawTest, RenderGoesThroughThePalette) {
  // A pixel's colour picks the register and the register's six bits give the RGB: the low three
  // add 0xAA to blue, green and red, the high three add 0x55. Pixel 6 picks 20 = 16 + 4, red 0xAA
  // with green 0x55.
  int16_t regs[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 9, 18, 27, 36, 45, 54, 63};
  ASSERT_TRUE(screen.LoadPalette(regs));
  screen.SetPixel(0, 0, 9);
  screen.SetPixel(1, 0, 14);
  screen.SetPixel(2, 0, 6);
  std::vector<uint32_t> rgb(kScreenWidth * kScreenHeight);
  uint64_t gen = screen.generation();
  screen.RenderRgb(rgb.data());
  // Rendering only reads the screen, so it must not count as a change.
  EXPECT_EQ(screen.generation(), gen);
  EXPECT_EQ(rgb[0], 0x0000FFu);  // 9 = both blues
  EXPECT_EQ(rgb[1], 0xFFFF00u);  // 54 = both reds and greens
  EXPECT_EQ(rgb[2], 0xAA5500u);  // 20 = brown
  EXPECT_EQ(rgb[3], 0x000000u);
}

TEST(PointerArrow, IsDrawnWithOutlineAndClipped) {
  // The background is neither black nor white, so untouched pixels can be told from outline and
  // body.
  std::vector<uint32_t> rgb(kScreenWidth * kScreenHeight, 0x123456u);
  DrawPointerArrow(rgb.data(), 100, 100);
  EXPECT_EQ(rgb[100 * kScreenWidth + 100], 0x000000u);  // tip is outline
  EXPECT_EQ(rgb[105 * kScreenWidth + 102], 0xFFFFFFu);  // body
  EXPECT_EQ(rgb[100 * kScreenWidth + 110], 0x123456u);  // beside the tip, untouched
  DrawPointerArrow(rgb.data(), 635, 345);               // must not write outside the picture
  DrawPointerArrow(rgb.data(), -20, -20);
}

}  // namespace
}  // namespace tob

namespace tob {
namespace {

TEST(ScreenTrace, ModesPalettePagesAndTextAreReported) {
  Trace trace;
  std::vector<std::string> lines;
  trace.SetSink([&](const std::string& line) { lines.push_back(line); });
  Screen screen(&trace);
  screen.SetGraphicsMode(1, 0);
  int16_t regs[16] = {};
  screen.LoadPalette(regs);
  screen.Locate(24, 3);
  screen.SetTextColour(10, 0);
  screen.Print("Go!");
  screen.CopyPage(1, 0);
  screen.SetDisplayCaps(true, false);
  screen.LoadPalette(regs);
  screen.SetTextMode(40);
  // The whole list is compared, so an extra line fails too: Locate, SetTextColour and
  // SetDisplayCaps add none of their own. The text line holds page, row, column and foreground,
  // then the string.
  EXPECT_EQ(lines, (std::vector<std::string>{"mode graphics 1 0", "palette loaded",
                                             "text 1 24 3 10 \"Go!\"", "page copy 1 0",
                                             "palette refused", "mode text 40"}));
}

}  // namespace
}  // namespace tob
