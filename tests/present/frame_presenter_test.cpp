// The presenter redraws only what changed; whatever happened, its picture must be the one a
// redraw of everything would give, and it must say which output pixels it wrote.
#include "platform/present/frame_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tob::present {
namespace {

// Everything drawn afresh: the screen in colours with the extras, scaled into black bars.
std::vector<uint32_t> Redrawn(const Screen& screen, const PictureExtras& extras, int w, int h) {
  std::vector<uint32_t> rgb(kScreenWidth * kScreenHeight);
  screen.RenderRgb(rgb.data(), extras.cursor_on);
  if (extras.pointer_visible) DrawPointerArrow(rgb.data(), extras.pointer_x, extras.pointer_y);
  std::vector<uint32_t> out(static_cast<std::size_t>(w) * h, 0);
  const Rect r = LetterboxRect(w, h);
  SharpScaler scaler;
  scaler.Configure(r.w, r.h);
  scaler.Draw(rgb.data(), out.data() + r.y * w + r.x, w, Region{0, 0, r.w, r.h});
  return out;
}

TEST(FramePresenter, PartialUpdatesGiveTheWholeRedrawAndSayWhatTheyWrote) {
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> x(-20, 660), y(-20, 370), colour(0, 15), op(0, 9);
  for (const auto& size : {std::pair{800, 600}, std::pair{1013, 677}, std::pair{500, 900}}) {
    const int w = size.first, h = size.second;
    Screen screen;
    screen.SetGraphicsMode(0, 0);
    FramePresenter presenter;
    PictureExtras extras;
    std::vector<uint32_t> out(static_cast<std::size_t>(w) * h, 0x123456u);
    presenter.Update(screen, extras, out.data(), w, w, h, true);
    for (int k = 0; k < 150; ++k) {
      switch (op(rng)) {
        case 0:
          screen.SetPixel(x(rng), y(rng), colour(rng));
          break;
        case 1:
          screen.Line(x(rng), y(rng), x(rng), y(rng), colour(rng));
          break;
        case 2:
          screen.FloodFill(x(rng), y(rng), colour(rng), colour(rng));
          break;
        case 3:
          screen.Locate(1 + colour(rng), 1 + colour(rng) * 3);
          screen.Print(colour(rng) < 8 ? "_" : " ");
          break;
        case 4:
          screen.SetGraphicsMode(colour(rng) & 1, (colour(rng) >> 1) & 1);
          break;
        case 5:
          if (k % 10 == 0) screen.SetTextMode(colour(rng) < 8 ? 40 : 80);
          screen.Print("Hello");
          break;
        case 6:
          extras.cursor_on = !extras.cursor_on;
          break;
        case 7:
          extras.pointer_visible = colour(rng) < 12;
          extras.pointer_x = x(rng);
          extras.pointer_y = y(rng);
          break;
        case 8:
          screen.Locate(1 + colour(rng), 1 + colour(rng));
          break;
        default:
          break;  // nothing at all: nothing to write
      }
      const std::vector<uint32_t> before = out;
      const Region wrote = presenter.Update(screen, extras, out.data(), w, w, h, false);
      const std::vector<uint32_t> want = Redrawn(screen, extras, w, h);
      for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
          const std::size_t i = static_cast<std::size_t>(py) * w + px;
          ASSERT_EQ(out[i], want[i]) << w << "x" << h << " step " << k << " at " << px << "," << py;
          const bool inside = px >= wrote.x0 && px < wrote.x1 && py >= wrote.y0 && py < wrote.y1;
          ASSERT_TRUE(inside || out[i] == before[i])
              << w << "x" << h << " step " << k << ": changed " << px << "," << py
              << " outside what it said it wrote";
        }
      }
    }
  }
}

TEST(FramePresenter, ABlinkingCellRedrawsOnlyAroundTheCell) {
  const int w = 1920, h = 1080;
  Screen screen;
  screen.SetGraphicsMode(0, 0);
  FramePresenter presenter;
  std::vector<uint32_t> out(static_cast<std::size_t>(w) * h);
  presenter.Update(screen, PictureExtras{}, out.data(), w, w, h, true);
  const Rect picture = presenter.picture();
  for (const char* phase : {"_", " ", "_"}) {
    screen.Locate(24, 40);
    screen.Print(phase);
    const Region wrote = presenter.Update(screen, PictureExtras{}, out.data(), w, w, h, false);
    // The cell is 8 x 14 of 640 x 350; scaled, and one pixel more on each side for the blend.
    const double sx = picture.w / 640.0, sy = picture.h / 350.0;
    EXPECT_LE(wrote.x1 - wrote.x0, static_cast<int>(8 * sx) + 4 * sx + 2) << phase;
    EXPECT_LE(wrote.y1 - wrote.y0, static_cast<int>(14 * sy) + 4 * sy + 2) << phase;
    EXPECT_GE(wrote.x0, picture.x + static_cast<int>(39 * 8 * sx - 2 * sx) - 2) << phase;
  }
  // The same glyph again, or the cursor moved on the graphics screen: nothing to write.
  screen.Locate(24, 40);
  screen.Print("_");
  screen.Locate(3, 3);
  EXPECT_TRUE(presenter.Update(screen, PictureExtras{}, out.data(), w, w, h, false).empty());
}

// A page whose canvas lies over the picture's part of its window: the output is the picture
// without bars, at sizes LetterboxRect would shrink again (1001 x 750), and what the host drew
// over it (marks that have gone) is scaled away again, clipped to the picture.
TEST(FramePresenter, APictureWithoutBarsAndRedrawnUnderWhatWasDrawnOverIt) {
  const int w = 1001, h = 750;
  Screen screen;
  screen.SetGraphicsMode(0, 0);
  FramePresenter presenter;
  presenter.SetLetterboxed(false);
  std::vector<uint32_t> out(static_cast<std::size_t>(w) * h, 0x123456u);
  presenter.Update(screen, PictureExtras{}, out.data(), w, w, h, true);
  EXPECT_EQ(presenter.picture().x, 0);
  EXPECT_EQ(presenter.picture().w, w);
  EXPECT_EQ(presenter.picture().h, h);
  screen.Line(0, 0, 639, 349, 14);
  screen.FloodFill(320, 10, 4, 14);
  presenter.Update(screen, PictureExtras{}, out.data(), w, w, h, false);

  std::vector<uint32_t> rgb(kScreenWidth * kScreenHeight);
  screen.RenderRgb(rgb.data());
  std::vector<uint32_t> want(out.size(), 0);
  SharpScaler scaler;
  scaler.Configure(w, h);
  scaler.Draw(rgb.data(), want.data(), w, Region{0, 0, w, h});
  ASSERT_EQ(out, want);

  for (const Region& scribble : {Region{100, 200, 300, 260}, Region{-50, 700, 80, 900}}) {
    for (int y = std::max(scribble.y0, 0); y < std::min(scribble.y1, h); ++y) {
      for (int x = std::max(scribble.x0, 0); x < std::min(scribble.x1, w); ++x) {
        out[static_cast<std::size_t>(y) * w + x] = 0xABCDEFu;
      }
    }
    presenter.Redraw(out.data(), w, scribble);
    EXPECT_EQ(out, want) << scribble.x0 << "," << scribble.y0;
  }
}

}  // namespace
}  // namespace tob::present
