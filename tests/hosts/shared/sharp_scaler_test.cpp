// The window's enlargement of the picture: crisp at any size, and a redraw of just what changed.
#include "hosts/shared/sharp_scaler.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/screen/ega.h"

namespace tob::hosts {
namespace {

std::vector<uint32_t> Checkerboard() {
  std::vector<uint32_t> src(kScreenWidth * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      src[y * kScreenWidth + x] = ((x + y) & 1) ? 0xFFFFFF : 0x0000AA;
  return src;
}

TEST(SharpScaler, WholeMultiplesCopyPixelsExactly) {
  SharpScaler s;
  s.Configure(1280, 1050);  // 2 x 3
  std::vector<uint32_t> src = Checkerboard();
  std::vector<uint32_t> out(1280 * 1050);
  s.Draw(src.data(), out.data(), 1280, Region{0, 0, 1280, 1050});
  for (int y = 0; y < 1050; ++y)
    for (int x = 0; x < 1280; ++x)
      ASSERT_EQ(out[y * 1280 + x], src[(y / 3) * kScreenWidth + x / 2]) << x << "," << y;
}

TEST(SharpScaler, OddSizesBlendOnlyAtPixelBoundaries) {
  SharpScaler s;
  s.Configure(1440, 1080);  // 2.25 x 3.09
  std::vector<uint32_t> src = Checkerboard();
  std::vector<uint32_t> out(1440 * 1080);
  s.Draw(src.data(), out.data(), 1440, Region{0, 0, 1440, 1080});
  // Only the output pixels on a boundary between source pixels are blends: even for a
  // checkerboard, the worst case, well over a third of the picture is pure source colour.
  long pure = 0;
  for (uint32_t v : out) pure += (v == 0xFFFFFF || v == 0x0000AA);
  EXPECT_GT(pure, static_cast<long>(out.size()) * 40 / 100);
  // The middle of each enlarged source pixel keeps its colour.
  EXPECT_EQ(out[static_cast<int>(100.5 * 3.0857) * 1440 + static_cast<int>(200.5 * 2.25)],
            src[100 * kScreenWidth + 200]);
}

TEST(SharpScaler, ChangedRegionCoversEveryChangeAndOutputRegionItsPixels) {
  std::vector<uint32_t> a(kScreenWidth * kScreenHeight, 0), b = a;
  EXPECT_TRUE(ChangedRegion(a.data(), b.data()).empty());
  b[20 * kScreenWidth + 30] = 1;
  b[40 * kScreenWidth + 10] = 1;
  Region r = ChangedRegion(a.data(), b.data());
  EXPECT_EQ(r.x0, 10);
  EXPECT_EQ(r.x1, 31);
  EXPECT_EQ(r.y0, 20);
  EXPECT_EQ(r.y1, 41);

  SharpScaler s;
  s.Configure(1000, 750);
  // Redrawing only the output region of a change gives the same picture as a full redraw.
  std::vector<uint32_t> full(1000 * 750), partial(1000 * 750);
  s.Draw(a.data(), partial.data(), 1000, Region{0, 0, 1000, 750});
  s.Draw(b.data(), partial.data(), 1000, s.OutputRegion(r));
  s.Draw(b.data(), full.data(), 1000, Region{0, 0, 1000, 750});
  EXPECT_EQ(partial, full);
}

}  // namespace
}  // namespace tob::hosts
