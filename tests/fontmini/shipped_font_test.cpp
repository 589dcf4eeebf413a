// The game's own font file: current with its builder, and fit for the lines the game draws.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "font_fixture.h"

namespace tob::fontmini::testing {
namespace {

// The source tree holds the committed font file, and the build tree holds the one the builder has
// just made.
const std::filesystem::path kShipped = std::filesystem::path(TOBERICK_SOURCE_DIR) / "data";
const std::filesystem::path kBuilt = std::filesystem::path(TOBERICK_BINARY_DIR) / "data";

// A file that can't be opened gives an empty vector, not an error. Binary mode matters where text
// mode would translate line ends.
std::vector<char> Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of a rasterised font depend on the FreeType that hinted it: another version rounds
// some pixels otherwise. The shipped file is compared byte for byte only where the FreeType in
// use is the one that made it; everywhere, both files must hold the glyphs the game draws (the
// tests below), and the builder must make the same bytes run after run (tools/fon).
TEST(ShippedFontFile, IsWhatTheBuilderMakes) {
  ASSERT_TRUE(std::filesystem::exists(kBuilt / "TOBERICK.FON"))
      << "build the toberick_fon target first";
#ifdef TOBERICK_FREETYPE
  const std::string shipped_with = TOBERICK_SHIPPED_FON_FREETYPE, in_use = TOBERICK_FREETYPE;
  if (in_use != shipped_with) {
    GTEST_SKIP() << "data/TOBERICK.FON was rasterised with FreeType " << shipped_with
                 << " and this build has FreeType " << in_use
                 << ": the bytes are compared only with FreeType " << shipped_with
                 << "; the glyphs of both files are checked by ShippedFont.*";
  }
#endif
  EXPECT_TRUE(Bytes(kShipped / "TOBERICK.FON") == Bytes(kBuilt / "TOBERICK.FON"))
      << "data/TOBERICK.FON is out of date: copy " << (kBuilt / "TOBERICK.FON")
      << " over it and commit it";
}

// Loaded the way start-up loads it: slot 4, then slot 5; from the shipped file and from the one
// this build made, which the game uses when it was built with its tools.
class ShippedFont : public ::testing::TestWithParam<std::filesystem::path> {
 protected:
  ShippedFont() : headless(Options()) {
    headless.machine.screen().SetGraphicsMode(0, 0);
    int16_t four = 4, five = 5;
    LoadFont(headless.machine, font, "TOBERICK.FON", four);
    LoadFont(headless.machine, font, "TOBERICK.FON", five);
  }
  static MachineOptions Options() {
    MachineOptions o = headless::HeadlessOptions();
    o.folder = GetParam();
    return o;
  }
  // Where the pen ends after text in slot, from (x, y).
  std::pair<int, int> End(const std::string& text, int16_t slot, int16_t x, int16_t y) {
    int16_t ox = 0, oy = 0;
    DrawTextInFont(headless.machine, font, text, 15, slot, x, y, ox, oy);
    EXPECT_EQ(font.font_error, kFontOk);
    return {ox, oy};
  }

  headless::HeadlessMachine headless;
  FontMini font;
};

TEST_P(ShippedFont, HasFiveFontsOfTheWholeCharacterSet) {
  EXPECT_GE(font.state.registered_slots, 5);
  for (int n = 1; n <= font.state.registered_slots; ++n) {
    EXPECT_EQ(font.slots[n - 1].FirstChar(), 32) << n;
    EXPECT_EQ(font.slots[n - 1].LastChar(), 255) << n;
  }
  EXPECT_EQ(font.state.last_loaded_slot, 5);
}

TEST_P(ShippedFont, EveryVisibleCharacterShowsInTheGamesSlots) {
  for (int16_t slot : {4, 5}) {
    for (int c = 33; c <= 126; ++c) {
      headless.machine.screen().ClearPage(0);
      End(std::string(1, static_cast<char>(c)), slot, 0, 0);
      bool inked = false;
      for (int y = 0; y < 30 && !inked; ++y) {
        for (int x = 0; x < 30 && !inked; ++x)
          inked = headless.machine.screen().GetPixel(x, y) != 0;
      }
      EXPECT_TRUE(inked) << "slot " << slot << " character " << c;
    }
  }
}

TEST_P(ShippedFont, WinnersLineFitsTheScreen) {
  for (const char* name : {"WWWWWWWWWWWWWWW", "MMMMMMMMMMMMMMM", "Prince Toberick"}) {
    const auto [x, y] =
        End(std::string("CONGRATULATIONS  ") + name + ".  You're the winner!", 5, 10, 325);
    EXPECT_LE(x, 640) << name;
    EXPECT_LE(y, 350) << name;
  }
  EXPECT_LE(font.slots[4].PixelHeight(), 25);
}

TEST_P(ShippedFont, SurpriseLinesFitTheWindow) {
  // The window's inside runs to about x = 518; the name line is shown with a long everyday name.
  const char* lines[] = {
      "Your wagon has a broken wheel !",
      "You must spin RED to fix it.",
      "It's raining !  Too wet outside to play.",
      "You must spin BLUE to clear the sky.",
      "Sorry Christopher Lee !  Your swing broke.",
      "You must spin PURPLE to fix it.",
      "It's too cold outside to play !",
      "You'll have to skip a turn.",
      "There's a big puddle in the way !",
      "There's a Skunk in your way !",
      "You'll have to wait one turn.",
      "You found King Toberick's castle !",
      "You have two extra turns.",
      "You've found a four leaf clover !",
      "You get an extra turn.",
      "You've found a lucky rabbit's foot !",
      "You've found a beautiful rainbow !",
      "That's worth an extra turn.",
      "You have found a lucky horse shoe !",
      "An extra turn is your reward.",
      "You have found a lucky penny !",
      "You've earned an extra turn.",
      "You have disturbed a ghost !",
      "It has popped you to a new square.",
  };
  for (const char* line : lines) EXPECT_LE(End(line, 4, 108, 78).first, 518) << line;
}

INSTANTIATE_TEST_SUITE_P(ShippedAndBuilt, ShippedFont, ::testing::Values(kShipped, kBuilt),
                         [](const ::testing::TestParamInfo<std::filesystem::path>& info) {
                           return info.index == 0 ? "Shipped" : "Built";
                         });

}  // namespace
}  // namespace tob::fontmini::testing
