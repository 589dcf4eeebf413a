// The overlay service: what the hosts are asked to draw over the picture.
#include "platform/published/overlay.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/screen/screen.h"

namespace tob {
namespace {

TEST(Overlay, ShowsOnlyWhatTheAidsAllowAndNoticesRunOut) {
  Screen screen;
  screen.SetGraphicsMode(0, 0);
  Overlay overlay;
  int symbol_reads = 0;
  // The counter shows whether the source is called at all; with the aid off it must not be.
  overlay.SetSymbolSource([&](const Screen&, std::vector<OverlayMark>& marks) {
    ++symbol_reads;
    marks.push_back({MarkShape::kCircle, 1, 1, 5, 0, 0, {}});
  });
  overlay.SetLayer(OverlayLayer::kHint, {{MarkShape::kOutline, 5, 4, 40, 31, 0xFFFFFF, {}}});
  overlay.SetLayer(OverlayLayer::kNotice, {{MarkShape::kText, 0, 0, 0, 0, 0, "Sound 50%"}}, 2.0);
  EXPECT_EQ(ShownMarks(screen, overlay, 1.0).size(), 1u);  // only the notice
  EXPECT_EQ(symbol_reads, 0);
  overlay.SetAid(Aid::kSymbols, true);
  overlay.SetAid(Aid::kHint, true);
  // The hint outline, the notice text and the circle from the symbol source.
  EXPECT_EQ(ShownMarks(screen, overlay, 1.0).size(), 3u);
  // The notice was set to last until 2.0, and at exactly 2.0 it is already gone.
  EXPECT_EQ(ShownMarks(screen, overlay, 2.0).size(), 2u);  // the notice has run out
  screen.SetTextMode(80);                                  // no board to mark
  EXPECT_TRUE(ShownMarks(screen, overlay, 2.0).empty());

  // Taken after the reads above, so the comparison covers only the repeated SetLayer.
  const uint64_t g = overlay.generation();
  overlay.SetLayer(OverlayLayer::kHint, {{MarkShape::kOutline, 5, 4, 40, 31, 0xFFFFFF, {}}});
  EXPECT_EQ(overlay.generation(), g) << "the same marks again change nothing";
}

TEST(Overlay, DisplayColoursOnlyWithThePaletteAid) {
  Overlay overlay;
  // The first colour of a pair is replaced by the second.
  overlay.SetDisplayColours({{0xFF0000, 0xD55E00}});
  std::vector<uint32_t> rgb = {0xFF0000, 0x00FF00, 0xFF0000};
  ApplyDisplayColours(overlay, rgb.data(), rgb.size());
  EXPECT_EQ(rgb[0], 0xFF0000u);
  overlay.SetAid(Aid::kPalette, true);
  ApplyDisplayColours(overlay, rgb.data(), rgb.size());
  // Both red pixels change in place; green has no pair and stays.
  EXPECT_EQ(rgb, (std::vector<uint32_t>{0xD55E00, 0x00FF00, 0xD55E00}));
}

}  // namespace
}  // namespace tob
