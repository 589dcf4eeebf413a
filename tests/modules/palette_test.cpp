/*
 * Checks that SelectPalette fills the shared colour table with or without palette registers, and
 * that Message tells the two outcomes apart.
 */
#include <gtest/gtest.h>

#include "modules/utility_fixture.h"

namespace tob::modules {
namespace {

constexpr std::array<int16_t, 16> kExpected = {0,  1, 2,  3,  4,  5,  20, 7,
                                               56, 9, 18, 27, 36, 45, 54, 63};

TEST(SelectPalette, LoadsTheStartUpColours) {
  UtilityFixture f;
  // Old text here shows that a successful call clears the message.
  f.util.shared.Message = "< stale >";
  f.util.SelectPalette(f.util.shared.Palette);
  EXPECT_EQ(f.util.shared.Message, "");
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(f.util.shared.Palette[i], kExpected[i]) << i;
    EXPECT_EQ(f.screen().palette()[i], kExpected[i]) << i;
  }
  // Each colour has two bits of weight: 9 is 8 + 1, both blue bits, and 54 is 32 + 16 + 4 + 2,
  // both bits of red and green.
  EXPECT_EQ(EgaColourToRgb(f.screen().palette()[9]), 0x0000FFu);   // full blue
  EXPECT_EQ(EgaColourToRgb(f.screen().palette()[14]), 0xFFFF00u);  // full yellow
}

TEST(SelectPalette, DisplayWithoutPaletteRegistersIsReportedAndTheTableStillFilled) {
  MachineOptions options = headless::HeadlessOptions();
  options.has_palette_registers = false;
  UtilityFixture f(options);
  f.util.SelectPalette(f.util.shared.Palette);
  EXPECT_EQ(f.util.shared.Message, "< Palette not supported! >");
  for (int i = 0; i < 16; ++i) EXPECT_EQ(f.util.shared.Palette[i], kExpected[i]) << i;
}

}  // namespace
}  // namespace tob::modules
