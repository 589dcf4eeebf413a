// The presenter redraws only what changed; whatever happened, its picture must be the one a
// redraw of everything would give, and it must say which output pixels it wrote.
#include "hosts/shared/frame_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tob::hosts {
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

// A host without a picture of the output's size sends what changed a band at a time; the bands
// put together are what one picture would show, bars included.
TEST(FramePresenter, DrawnBandByBandTheOutputIsTheWholePicture) {
  for (const auto& [w, h] : {std::pair{1013, 677}, {500, 900}, {3840, 2160}}) {
    Screen screen;
    screen.SetGraphicsMode(0, 0);
    screen.Line(0, 0, 639, 349, 14);
    screen.FloodFill(300, 20, 4, 14);
    screen.Locate(24, 10);
    screen.Print("Do you want the sound on");
    FramePresenter whole_presenter, band_presenter;
    const PictureExtras extras{true, true, 320, 175};
    std::vector<uint32_t> want(static_cast<std::size_t>(w) * h, 0x123456u);
    Screen copy = screen;
    whole_presenter.Update(copy, extras, want.data(), w, w, h, true);
    const Region all = band_presenter.Refresh(screen, extras, w, h, true);
    ASSERT_EQ(all.x1 - all.x0, w);
    ASSERT_EQ(all.y1 - all.y0, h);
    for (int band : {1, 7, 64}) {
      std::vector<uint32_t> got(static_cast<std::size_t>(w) * h, 0x654321u);
      std::vector<uint32_t> buffer(static_cast<std::size_t>(w) * band);
      for (int y = 0; y < h; y += band) {
        const Region box{0, y, w, std::min(h, y + band)};
        band_presenter.DrawPart(box, buffer.data(), w);
        std::copy_n(buffer.data(), static_cast<std::size_t>(box.y1 - box.y0) * w,
                    got.data() + static_cast<std::size_t>(y) * w);
      }
      ASSERT_EQ(got, want) << w << "x" << h << " in bands of " << band << " rows";
    }
    // A part across a bar and the picture: the bar black, the rest as in the whole picture.
    const Rect p = band_presenter.picture();
    const Region box{std::max(0, p.x - 5), p.y + 3, p.x + 40, p.y + 20};
    const int bw = box.x1 - box.x0;
    std::vector<uint32_t> part(static_cast<std::size_t>(bw) * (box.y1 - box.y0));
    band_presenter.DrawPart(box, part.data(), bw);
    for (int y = box.y0; y < box.y1; ++y) {
      for (int x = box.x0; x < box.x1; ++x) {
        ASSERT_EQ(part[static_cast<std::size_t>(y - box.y0) * bw + (x - box.x0)],
                  want[static_cast<std::size_t>(y) * w + x])
            << w << "x" << h << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace tob::hosts
