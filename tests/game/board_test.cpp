/*
 * Runs the board routines on a game rig and judges them by what they leave behind: fields of the
 * game state, the picked square, or single pixels read back from the screen. The tests build their
 * own rig or state, so their order does not matter. The screen is itself an input, since squares
 * are picked and repainted from colours already on it, so it has to be painted before those
 * routines run.
 */
#include "game/board.h"

#include <gtest/gtest.h>

#include <set>

#include "game_rig.h"

namespace tob::game {
namespace {

using testing::GameRig;

TEST(ColourNameLookup, NamesABoardColourAndReplacesAnyOtherByARandomOne) {
  GameRig rig;
  GameState& s = rig.state();
  s.ColourCode = 12;
  ColourNameLookup(*rig.game);
  EXPECT_EQ(s.ColourCode, 12);
  EXPECT_EQ(s.ColourName, "RED");

  std::set<int> drawn;
  // 8 and 15 sit just outside the range 9 to 14, one on each side, and the repeated zeros give the
  // random replacement enough draws to show a spread.
  for (int code : {0, 8, 15, -3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) {
    s.ColourCode = static_cast<int16_t>(code);
    ColourNameLookup(*rig.game);
    ASSERT_GE(s.ColourCode, 9);
    ASSERT_LE(s.ColourCode, 14);
    EXPECT_EQ(s.ColourName, BoardColourName(s.ColourCode));
    drawn.insert(s.ColourCode);
  }
  EXPECT_GE(drawn.size(), 4u) << "the replacement should be random";
}

TEST(PickRandomSquare, GivesOnlyPlayableCellCentresAndNeverTheGoal) {
  GameRig rig;
  rig.ShowTestBoard();
  std::set<std::pair<int, int>> seen;
  for (int n = 0; n < 3000; ++n) {
    PickedSquare p = PickRandomSquare(*rig.game);
    // Centres lie at 25 + 40i and 19 + 31j, so 505 is column 12 and 298 is row 9.
    ASSERT_EQ((p.x - 25) % 40, 0);
    ASSERT_EQ((p.y - 19) % 31, 0);
    ASSERT_GE(p.x, 25);
    ASSERT_LE(p.x, 505);
    ASSERT_GE(p.y, 19);
    ASSERT_LE(p.y, 298);
    ASSERT_FALSE(p.x == kGoalX && p.y == kGoalY);
    ASSERT_NE(p.colour, 0);
    ASSERT_NE(p.colour, 2);
    ASSERT_EQ(p.colour, rig.screen().GetPixel(p.x, p.y));
    seen.insert({p.x, p.y});
  }
  // 130 cells less the goal and the two that are not squares.
  EXPECT_EQ(seen.size(), 127u);
}

TEST(PickRandomSquare, EndsWithAnErrorOnABoardWithoutSquares) {
  GameRig rig;
  rig.screen().SetGraphicsMode(0, 0);
  // Colour 2 covers the whole screen and is never a valid pick, so the search has to give up
  // instead of looping.
  rig.screen().FilledBox(0, 0, 639, 349, 2);
  EXPECT_THROW(PickRandomSquare(*rig.game), std::runtime_error);
}

TEST(FindPlayerByColour, FirstSlotWithTheColourOrFiveAndNeverSlotZero) {
  GameState s;
  s.players[0].MarkerColour = 5;
  s.players[2].MarkerColour = 3;
  s.players[4].MarkerColour = 3;
  EXPECT_EQ(FindPlayerByColour(s, 3), 2);
  // Slot 0 does hold this colour, yet the result is the no-match value 5.
  EXPECT_EQ(FindPlayerByColour(s, 5), 5);
  EXPECT_EQ(FindPlayerByColour(s, 1), 5);
}

// The pixels of one cell's inside, to compare before and after.
std::vector<int> CellPixels(Screen& screen, int x, int y) {
  std::vector<int> pixels;
  for (int py = y - 15; py <= y + 15; ++py) {
    for (int px = x - 19; px <= x + 19; ++px) pixels.push_back(screen.GetPixel(px, py));
  }
  return pixels;
}

TEST(DrawMarker, OutlinesInWhiteAndFillsTheInsideWithTheColour) {
  GameRig rig;
  rig.ShowTestBoard();
  DrawMarker(*rig.game, 4, 65, 50);
  Screen& screen = rig.screen();
  EXPECT_EQ(screen.GetPixel(65, 50), 4);
  EXPECT_EQ(screen.GetPixel(65 - 8, 50 + 3), 4);
  EXPECT_EQ(screen.GetPixel(65 + 13, 50), 15);  // the rim, 13 pixels to the right
  EXPECT_EQ(screen.GetPixel(65, 50 - 10), 15);  // and 13 x 0.77 up
  // The pixels the rules read for the square's own colour stay untouched.
  EXPECT_EQ(screen.GetPixel(65 - 15, 50), testing::TestBoardColour(1, 1));
  EXPECT_EQ(screen.GetPixel(65 - 14, 50 + 13), testing::TestBoardColour(1, 1));
}

TEST(RepaintSquare, WipesAMarkerAndAlwaysRestoresTheGoalsOrange) {
  GameRig rig;
  rig.ShowTestBoard();
  Screen& screen = rig.screen();
  const std::vector<int> before = CellPixels(screen, 105, 112);
  DrawMarker(*rig.game, 5, 105, 112);
  RepaintSquare(*rig.game, 105, 112);
  EXPECT_EQ(CellPixels(screen, 105, 112), before);

  // The snapshot reaches 19 pixels sideways and 15 up and down, so it includes the pixel altered
  // below at 14 left and 13 down, and equality proves that one was restored too.
  const std::vector<int> goal = CellPixels(screen, kGoalX, kGoalY);
  DrawMarker(*rig.game, 1, kGoalX, kGoalY);
  screen.SetPixel(kGoalX - 14, kGoalY + 13, 1);  // what RepaintSquare would otherwise copy
  RepaintSquare(*rig.game, kGoalX, kGoalY);
  EXPECT_EQ(CellPixels(screen, kGoalX, kGoalY), goal);
}

}  // namespace
}  // namespace tob::game
