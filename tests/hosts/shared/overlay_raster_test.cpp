// Drawing overlay marks over a scaled picture.
#include "hosts/shared/overlay_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/screen/screen.h"

namespace tob::hosts {
namespace {

// Marks are drawn over a flat background and the pixels compared. Draw fills the buffer with
// 0x123456, a colour no mark here uses, so a pixel still holding it was left alone. Marks are
// placed in 640 x 350 screen pixels, and the output size given to DrawOverlayMarks sets the scale.
// The tile test paints the same marks through DrawOverlayMarksPart and holds the result against
// Draw, so the two must agree to the pixel.
std::vector<uint32_t> Draw(const std::vector<OverlayMark>& marks, int w, int h) {
  std::vector<uint32_t> px(static_cast<std::size_t>(w) * h, 0x123456);
  DrawOverlayMarks(marks, px.data(), w, w, h);
  return px;
}

TEST(OverlayRaster, TheSixSymbolsDifferByShapeAtEverySize) {
  const MarkShape shapes[] = {MarkShape::kCircle,  MarkShape::kSquare, MarkShape::kTriangle,
                              MarkShape::kDiamond, MarkShape::kStar,   MarkShape::kPlus};
  // The sizes cover scale 1, an even doubling, and two that stretch width and height differently,
  // such as 1.6 by about 2.19 for 1024x768.
  for (const auto& [w, h] : {std::pair{640, 350}, {1280, 700}, {1024, 768}, {1920, 1440}}) {
    std::set<std::vector<uint32_t>> seen;
    for (MarkShape shape : shapes) {
      // Place, size and colour are the same for all six, so shape alone can make the pictures
      // differ.
      const auto px = Draw({{shape, 100, 100, 10, 0, 0x000000, {}}}, w, h);
      EXPECT_TRUE(seen.insert(px).second) << MarkShapeName(shape) << " at " << w << "x" << h;
    }
  }
}

TEST(OverlayRaster, MarksAreScaledToTheOutputAndClippedAtItsEdges) {
  // An outline of the cell at 25,19 lands on the same cell of a picture twice as large.
  const OverlayMark cell{MarkShape::kOutline, 5, 4, 40, 31, 0xFFFFFF, {}};
  const auto small = Draw({cell}, 640, 350);
  // At twice the size the top edge at y 4 covers rows 8 and 9, and x 25 becomes 50. Row 38 is y
  // 19, well inside the outline.
  const auto big = Draw({cell}, 1280, 700);
  EXPECT_EQ(small[static_cast<std::size_t>(4) * 640 + 25], 0xFFFFFFu);
  EXPECT_EQ(big[static_cast<std::size_t>(9) * 1280 + 50], 0xFFFFFFu);
  EXPECT_EQ(big[static_cast<std::size_t>(38) * 1280 + 50], 0x123456u);  // the inside is left
  // The box may be generous but must not cut the mark: its sides, 5 and 45, land on 10 and 90.
  const OutputBox box = MarksBounds({cell}, 1280, 700);
  EXPECT_LE(box.x0, 10);
  EXPECT_GE(box.x1, 90);
  // Marks reaching past every edge stay inside the picture (the sanitizers watch the writes).
  Draw({{MarkShape::kStar, -3, -3, 40, 0, 0, {}},
        {MarkShape::kPanel, 600, 330, 100, 100, 0, {}},
        {MarkShape::kText, 620, 340, 0, 0, 0xFFFFFF, "overflowing text"}},
       640, 350);
}

TEST(OverlayRaster, TextUsesTheScreensGlyphs) {
  const auto px = Draw({{MarkShape::kText, 0, 0, 0, 0, 0xFFFFFF, "\xDB"}}, 640, 350);
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      // The highest bit of a glyph row is its leftmost pixel. Comparing both ways also catches
      // pixels lit where the glyph has none.
      const bool set = Cp437Glyph8x14(0xDB)[y] & (0x80u >> x);
      EXPECT_EQ(px[static_cast<std::size_t>(y) * 640 + x] == 0xFFFFFFu, set) << x << "," << y;
    }
  }
}

TEST(OverlayRaster, DrawnInTilesTheMarksAreTheSameAsDrawnWhole) {
  const std::vector<OverlayMark> marks = {
      {MarkShape::kStar, 100, 100, 10, 0, 0xFF0000, {}},
      {MarkShape::kCircle, -3, 200, 40, 0, 0x00FF00, {}},
      {MarkShape::kOutline, 5, 4, 40, 31, 0xFFFFFF, {}},
      {MarkShape::kPanel, 600, 330, 100, 100, 0x202020, {}},
      {MarkShape::kText, 300, 150, 0, 0, 0xFFFF00, "Help: F1"},
  };
  for (const auto& [w, h] : {std::pair{640, 350}, {1013, 677}, {2880, 2160}}) {
    const auto whole = Draw(marks, w, h);
    // Single rows, strips and small tiles all cut through marks. Most don't divide the picture
    // evenly: 1013 leaves a last column of 43 pixels after ten tiles of 97.
    for (const auto& [tile_w, tile_h] : {std::pair{w, 1}, {w, 37}, {97, 64}}) {
      std::vector<uint32_t> tiled(static_cast<std::size_t>(w) * h, 0x123456);
      std::vector<uint32_t> tile(static_cast<std::size_t>(tile_w) * tile_h);
      for (int y = 0; y < h; y += tile_h) {
        for (int x = 0; x < w; x += tile_w) {
          const OutputBox box{x, y, std::min(x + tile_w, w), std::min(y + tile_h, h)};
          // The buffer is reused, so without this the previous tile's marks would show through.
          std::fill(tile.begin(), tile.end(), 0x123456u);
          // The box is in whole-picture coordinates, while the buffer starts at the box's corner
          // and keeps a row length of tile_w even when the box is narrower.
          DrawOverlayMarksPart(marks, tile.data(), tile_w, w, h, box);
          for (int ty = box.y0; ty < box.y1; ++ty) {
            std::copy_n(tile.data() + static_cast<std::size_t>(ty - y) * tile_w, box.x1 - box.x0,
                        tiled.data() + static_cast<std::size_t>(ty) * w + x);
          }
        }
      }
      ASSERT_EQ(tiled, whole) << w << "x" << h << " in tiles of " << tile_w << "x" << tile_h;
    }
  }
}

}  // namespace
}  // namespace tob::hosts
