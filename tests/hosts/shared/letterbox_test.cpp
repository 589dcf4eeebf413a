// Where the picture goes in a window or page of any shape, and where a pointer on it lands.
#include "hosts/shared/letterbox.h"

#include <gtest/gtest.h>

namespace tob::hosts {
namespace {

TEST(Letterbox, PictureIsFourByThreeAndCentred) {
  Rect wide = LetterboxRect(1920, 1080);
  EXPECT_EQ(wide.w, 1440);
  EXPECT_EQ(wide.h, 1080);
  EXPECT_EQ(wide.x, 240);
  EXPECT_EQ(wide.y, 0);
  Rect tall = LetterboxRect(800, 1000);
  EXPECT_EQ(tall.w, 800);
  EXPECT_EQ(tall.h, 600);
  EXPECT_EQ(tall.y, 200);
}

TEST(Letterbox, WindowPositionsMapToScreenPixels) {
  Rect r = LetterboxRect(1920, 1080);  // 1440 x 1080 at x 240
  int sx = 0, sy = 0;
  WindowToScreen(r, 240, 0, sx, sy);
  EXPECT_EQ(sx, 0);
  EXPECT_EQ(sy, 0);
  WindowToScreen(r, 240 + 1439, 1079, sx, sy);
  EXPECT_EQ(sx, 639);
  EXPECT_EQ(sy, 349);
  WindowToScreen(r, 240 + 720, 540, sx, sy);  // the middle of the picture
  EXPECT_EQ(sx, 320);
  EXPECT_EQ(sy, 175);
  WindowToScreen(r, 10, 5, sx, sy);  // on the bar left of the picture: the nearest edge
  EXPECT_EQ(sx, 0);
}

TEST(Letterbox, TheFirstWindowIsTheLargest4By3ThatLeavesRoomForTitleAndPanel) {
  const struct {
    int work_w, work_h, w, h;
  } cases[] = {
      {1920, 1080, 1280, 960},  {1920, 1040, 1280, 960},  {1366, 738, 896, 672},
      {2560, 1400, 1728, 1296}, {3840, 2120, 2624, 1968}, {1080, 1920, 960, 720},
      {300, 200, 320, 240},
  };
  for (const auto& c : cases) {
    int w = 0, h = 0;
    FirstWindowSize(c.work_w, c.work_h, w, h);
    EXPECT_EQ(w, c.w) << c.work_w << "x" << c.work_h;
    EXPECT_EQ(h, c.h) << c.work_w << "x" << c.work_h;
  }
}

}  // namespace
}  // namespace tob::hosts
