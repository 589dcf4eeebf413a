// Region fills: the game floods markers and board squares and then reads the colours back, so
// a fill that leaks or stops short changes the rules.
#include <gtest/gtest.h>

#include "platform/screen/screen.h"

namespace tob {
namespace {

class FillTest : public ::testing::Test {
 protected:
  void SetUp() override { screen.SetGraphicsMode(0, 0); }
  int CountColour(int colour) const {
    int n = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) n += screen.GetPixel(x, y) == colour;
    return n;
  }
  Screen screen;
};

TEST_F(FillTest, FillsInsideBorderOnly) {
  screen.Box(100, 100, 120, 110, 7);
  screen.FloodFill(110, 105, 4, 7);
  EXPECT_EQ(screen.GetPixel(101, 101), 4);
  EXPECT_EQ(screen.GetPixel(119, 109), 4);
  EXPECT_EQ(screen.GetPixel(100, 100), 7);  // border kept
  EXPECT_EQ(screen.GetPixel(99, 105), 0);   // outside untouched
  EXPECT_EQ(screen.GetPixel(121, 105), 0);
  EXPECT_EQ(CountColour(4), 19 * 9);
}

TEST_F(FillTest, SeedOnBorderOrOffScreenFillsNothing) {
  screen.Box(100, 100, 120, 110, 7);
  screen.FloodFill(100, 105, 4, 7);
  screen.FloodFill(-1, 5, 4, 7);
  screen.FloodFill(5, kScreenHeight, 4, 7);
  EXPECT_EQ(CountColour(4), 0);
}

TEST_F(FillTest, FillEqualToBorderFillsTheRegion) {
  screen.Box(10, 10, 20, 20, 15);
  screen.FloodFill(15, 15, 15, 15);
  EXPECT_EQ(screen.GetPixel(15, 15), 15);
  EXPECT_EQ(screen.GetPixel(11, 19), 15);
  EXPECT_EQ(screen.GetPixel(9, 15), 0);
}

TEST_F(FillTest, PixelsAlreadyInFillColourDoNotStopIt) {
  // Only the border colour bounds a region; a wall of fill-coloured pixels is inside it.
  screen.Box(10, 10, 40, 20, 7);
  screen.Line(25, 11, 25, 19, 4);
  screen.FloodFill(15, 15, 4, 7);
  EXPECT_EQ(screen.GetPixel(35, 15), 4);
}

TEST_F(FillTest, ReachesEveryArmOfAConcaveShape) {
  // A comb: the fill must go down into every tooth from the spine, and back up others.
  screen.Box(10, 10, 90, 60, 7);
  for (int x = 20; x < 90; x += 10) screen.Line(x, 20, x, 60, 7);
  screen.FloodFill(15, 55, 2, 7);
  for (int x = 15; x < 90; x += 10) EXPECT_EQ(screen.GetPixel(x, 59), 2) << "tooth at x=" << x;
  EXPECT_EQ(screen.GetPixel(5, 5), 0);
}

TEST_F(FillTest, WholeScreenFromAnyCorner) {
  screen.FloodFill(kScreenWidth - 1, kScreenHeight - 1, 9, 15);
  EXPECT_EQ(CountColour(9), kScreenWidth * kScreenHeight);
}

TEST_F(FillTest, MarkerFillStaysInsideItsOutline) {
  // The game's marker: four ellipses thickening the outline, then a fill bounded by it.
  const int x = 265, y = 174;
  for (auto [dx, dy] : {std::pair{-1, -1}, {-1, 0}, {0, -1}, {0, 0}})
    screen.Ellipse(x + dx, y + dy, 13, 15, 0.7666667);
  screen.FloodFill(x, y, 1, 15);
  EXPECT_EQ(screen.GetPixel(x, y), 1);
  for (int py = 0; py < kScreenHeight; ++py)
    for (int px = 0; px < kScreenWidth; ++px)
      if (screen.GetPixel(px, py) == 1) {
        ASSERT_LE(std::abs(px - x), 14) << px << "," << py;
        ASSERT_LE(std::abs(py - y), 11) << px << "," << py;
      }
  EXPECT_GT(CountColour(1), 250);
}

TEST_F(FillTest, EveryEllipseOutlineIsClosed) {
  struct Case {
    double radius, aspect;
  };
  for (Case c : {Case{13, 0.7666667},
                 {1, 1},
                 {2, 0.5},
                 {5, 0.2},
                 {40, kDefaultAspect},
                 {60, 3.0},
                 {100, 0.05},
                 {7.5, 1.7},
                 {170, 1.0}}) {
    screen.ClearPage(0);
    screen.Ellipse(320, 175, c.radius, 15, c.aspect);
    screen.FloodFill(320, 175, 1, 15);
    EXPECT_EQ(screen.GetPixel(0, 0), 0) << "radius " << c.radius << " aspect " << c.aspect;
  }
}

TEST_F(FillTest, TiledFillUsesPatternWithinTheBorder) {
  screen.Box(0, 0, 17, 17, 7);
  screen.TiledFill(5, 5, 1 * 256 + 3 * 16 + 12, 7);  // checkerboard of 12 and 3
  EXPECT_EQ(screen.GetPixel(1, 1), 12);              // the pattern is fixed to the screen grid
  EXPECT_EQ(screen.GetPixel(2, 1), 3);
  EXPECT_EQ(screen.GetPixel(1, 2), 3);
  EXPECT_EQ(screen.GetPixel(18, 1), 0);
  // Plain tiles and unknown patterns fill in the tile's low four bits.
  for (int tile : {0, 5, 200, 9 * 256 + 6, -11}) {
    screen.ClearPage(0);
    screen.Box(0, 0, 17, 17, 7);
    screen.TiledFill(5, 5, tile, 7);
    EXPECT_EQ(screen.GetPixel(9, 9), tile & 15) << tile;
  }
}

}  // namespace
}  // namespace tob
