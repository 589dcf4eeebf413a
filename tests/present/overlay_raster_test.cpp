// Drawing overlay marks over a scaled picture.
#include "platform/present/overlay_raster.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/screen.h"

namespace tob::present {
namespace {

std::vector<uint32_t> Draw(const std::vector<OverlayMark>& marks, int w, int h) {
  std::vector<uint32_t> px(static_cast<std::size_t>(w) * h, 0x123456);
  DrawOverlayMarks(marks, px.data(), w, w, h);
  return px;
}

TEST(OverlayRaster, TheSixSymbolsDifferByShapeAtEverySize) {
  const MarkShape shapes[] = {MarkShape::kCircle,  MarkShape::kSquare, MarkShape::kTriangle,
                              MarkShape::kDiamond, MarkShape::kStar,   MarkShape::kPlus};
  for (const auto& [w, h] : {std::pair{640, 350}, {1280, 700}, {1024, 768}, {1920, 1440}}) {
    std::set<std::vector<uint32_t>> seen;
    for (MarkShape shape : shapes) {
      const auto px = Draw({{shape, 100, 100, 10, 0, 0x000000, {}}}, w, h);
      EXPECT_TRUE(seen.insert(px).second) << MarkShapeName(shape) << " at " << w << "x" << h;
    }
  }
}

TEST(OverlayRaster, MarksAreScaledToTheOutputAndClippedAtItsEdges) {
  // An outline of the cell at 25,19 lands on the same cell of a picture twice as large.
  const OverlayMark cell{MarkShape::kOutline, 5, 4, 40, 31, 0xFFFFFF, {}};
  const auto small = Draw({cell}, 640, 350);
  const auto big = Draw({cell}, 1280, 700);
  EXPECT_EQ(small[static_cast<std::size_t>(4) * 640 + 25], 0xFFFFFFu);
  EXPECT_EQ(big[static_cast<std::size_t>(9) * 1280 + 50], 0xFFFFFFu);
  EXPECT_EQ(big[static_cast<std::size_t>(38) * 1280 + 50], 0x123456u);  // the inside is left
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
      const bool set = Cp437Glyph8x14(0xDB)[y] & (0x80u >> x);
      EXPECT_EQ(px[static_cast<std::size_t>(y) * 640 + x] == 0xFFFFFFu, set) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace tob::present
