/*
 * Checks how surprises are laid out on the board and what happens when a player lands on one.
 * PlaceSurprises fills state().Surprise[1..kSurpriseCount] with square centres, and SurpriseSquare
 * looks for one of them under the cursor, opens a window, waits for a key, applies the effect and
 * puts the board back. The SurpriseSquare tests start from a SurpriseScene, which puts one chosen
 * surprise under player 1, and most feed the closing key beforehand, because the call does not
 * return until the window is closed.
 */
#include "game/surprises.h"

#include <gtest/gtest.h>

#include <set>

#include "game/board.h"
#include "game/board_geometry.h"
#include "game/fonts.h"
#include "game/music.h"
#include "game_rig.h"

namespace tob::game {
namespace {

using testing::GameRig;

TEST(PlaceSurprises, ThirteenDistinctBoardSquaresNeverTheGoal) {
  GameRig rig;
  rig.ShowTestBoard();
  // The same rig is used for every round, so each call must replace the places left by the one
  // before.
  for (int game = 0; game < 40; ++game) {
    PlaceSurprises(*rig.game);
    std::set<std::pair<int, int>> squares;
    for (int k = 1; k <= kSurpriseCount; ++k) {
      const SurpriseEntry& e = rig.state().Surprise[k];
      ASSERT_TRUE(IsBoardColour(rig.screen().GetPixel(e.X, e.Y))) << k;
      ASSERT_FALSE(e.X == kGoalX && e.Y == kGoalY);
      squares.insert({e.X, e.Y});
    }
    // A set drops duplicates, so the full size proves that no two surprises share a square.
    ASSERT_EQ(squares.size(), static_cast<std::size_t>(kSurpriseCount));
  }
  const SurpriseEntry& e = rig.state().Surprise[1];
  // Both points lie in the same square, 5 right and 15 left of its centre; a ring would colour
  // only the nearer one.
  EXPECT_EQ(rig.screen().GetPixel(e.X + 5, e.Y), rig.screen().GetPixel(e.X - 15, e.Y))
      << "no rings without marking";
}

TEST(PlaceSurprises, RingsMarkTheSquaresUntilAMarkerPassesOverThem) {
  GameRig rig;
  rig.ShowTestBoard();
  // A MarkBonus above zero turns the rings on; the test before this one leaves it alone and finds
  // none.
  rig.state().MarkBonus = 10;
  PlaceSurprises(*rig.game);
  Screen& screen = rig.screen();
  for (int k = 1; k <= kSurpriseCount; ++k) {
    const SurpriseEntry& e = rig.state().Surprise[k];
    // Taken 15 pixels left of the centre, outside the ring, so it is the square's own colour even
    // when marked.
    const int own = screen.GetPixel(e.X - 15, e.Y);
    EXPECT_EQ(screen.GetPixel(e.X + 5, e.Y), 0) << "ring of " << k;
    EXPECT_EQ(screen.GetPixel(e.X, e.Y), own) << "the centre keeps the square's colour";
    EXPECT_EQ(screen.GetPixel(e.X - 14, e.Y + 13), own);
  }
  // A copy, so that the last check compares with the place held before the marker came by.
  const SurpriseEntry first = rig.state().Surprise[1];
  // Drawing a marker and then repainting the square is what a passing player does to it: the
  // repaint restores the plain square, without the ring.
  DrawMarker(*rig.game, 3, first.X, first.Y);
  RepaintSquare(*rig.game, first.X, first.Y);
  EXPECT_NE(screen.GetPixel(first.X + 5, first.Y), 0) << "the ring is gone";
  EXPECT_EQ(rig.state().Surprise[1].X, first.X) << "the surprise stays";
}

TEST(PlaceSurprises, ABoardWithTooFewSquaresIsAnErrorNotAHang) {
  GameRig rig;
  rig.screen().SetGraphicsMode(0, 0);
  // Row 0 gets 12 squares and the rest is ground colour 2, one square short of the 13 needed, so a
  // search for another free one could never end.
  testing::PaintTestBoard(rig.screen(), [](int i, int j) { return j == 0 && i < 12 ? 9 : 2; });
  EXPECT_THROW(PlaceSurprises(*rig.game), std::runtime_error);
}

// A game in play on the test board: player 1 "Ann" (blue marker) has just moved 9 steps onto
// (105, 112); surprise `code` hides there and every other one far away.
struct SurpriseScene {
  // The order matters: the font is written before it is loaded, and the board is shown before the
  // markers are drawn on it.
  explicit SurpriseScene(int code) {
    rig.WriteTestFont();
    rig.ShowTestBoard();
    LoadGameFonts(*rig.game);
    GameState& s = rig.state();
    s.PlayerCount = 2;
    s.Current = 1;
    s.players[1] = Player{
        .MarkerColour = 4, .X = 105, .Y = 112, .PlayerName = "Ann", .PlayerCorner = 1, .Score = 50};
    s.players[2] = Player{
        .MarkerColour = 5, .X = 25, .Y = 19, .PlayerName = "Bea", .PlayerCorner = 2, .Score = 50};
    s.CurrentColour = 4;
    s.CursorX = 105, s.CursorY = 112;
    // The scores expected below follow from this: a lucky surprise adds twice the 9 steps, 50 + 18
    // = 68, and the ghost takes them away, 50 - 18 = 32.
    s.MoveDistance = 9;
    // Surprises at (0, 0) can't match the cursor at (105, 112), so only the one set next is found.
    for (int k = 1; k <= kSurpriseCount; ++k) s.Surprise[k] = {0, 0, 0};
    s.Surprise[code] = {0, 105, 112};
    DrawMarker(*rig.game, 5, 25, 19);
    DrawMarker(*rig.game, 4, 105, 112);
    // A picture for every surprise (four points, plotted as nothing).
    for (int k = 1; k <= kSurpriseCount; ++k) {
      // Record 0 holds the number of points that follow; with fewer than 4 the picture counts as
      // missing.
      s.SurprisePicture[k][0] = {4, 0};
      for (int r = 1; r <= 4; ++r) s.SurprisePicture[k][r] = {int16_t(300 + r), 100};
    }
  }
  GameRig rig;
};

TEST(SurpriseSquare, EveryKindGivesItsCreditTuneLinesAndEffect) {
  // In `required`, -1 means that the colour is drawn at random and not compared here, and 0 that
  // no colour is asked for; a null line2 skips the second line for the same reason.
  struct Expect {
    int16_t credit, tune, required, score;
    const char* line1;
    int16_t colour1;
    const char* line2;
    int16_t colour2;
  };
  // Entry 0 is a blank, so that the surprise code serves as the index.
  const Expect kinds[kSurpriseCount + 1] = {
      {},
      {0, 6, 12, 50, "Your wagon has a broken wheel !", 13, "You must spin RED to fix it.", 12},
      {0, 6, 10, 50, "It's raining !  Too wet outside to play.", 11,
       "You must spin BLUE to clear the sky.", 10},
      {0, 6, -1, 50, "Sorry Ann !  Your swing broke.", 11, nullptr, -1},
      {-1, 6, 0, 50, "It's too cold outside to play !", 15, "You'll have to skip a turn.", 2},
      {-1, 3, 0, 50, "There's a big puddle in the way !", 6, "You'll have to skip a turn.", 10},
      {-1, 6, 0, 50, "There's a Skunk in your way !", 15, "You'll have to wait one turn.", 14},
      {2, 2, 0, 68, "You found King Toberick's castle !", 9, "You have two extra turns.", 15},
      {1, 5, 0, 68, "You've found a four leaf clover !", 13, "You get an extra turn.", 14},
      {1, 4, 0, 68, "You've found a lucky rabbit's foot !", 13, "You get an extra turn.", 12},
      {1, 5, 0, 68, "You've found a beautiful rainbow !", 14, "That's worth an extra turn.", 11},
      {1, 5, 0, 68, "You have found a lucky horse shoe !", 13, "An extra turn is your reward.", 15},
      {1, 5, 0, 68, "You have found a lucky penny !", 14, "You've earned an extra turn.", 13},
      {0, 3, 0, 32, "You have disturbed a ghost !", 15, "It has popped you to a new square.", 12},
  };
  for (int code = 1; code <= kSurpriseCount; ++code) {
    SCOPED_TRACE(code);
    SurpriseScene scene(code);
    GameRig& rig = scene.rig;
    const Expect& e = kinds[code];
    // The script runs while the window is open: it waits for the prompt, checks one pixel of each
    // text line for its colour, and only then presses the key. After Run the window is gone and
    // these pixels could not be checked.
    rig.Feed(
        "wait-row 25 \"Press <SPACE> to continue\"\n"
        "expect-pixel 109 80 " +
        std::to_string(e.colour1) + "\n" +
        (e.colour2 >= 0 ? "expect-pixel 109 224 " + std::to_string(e.colour2) + "\n" : "") +
        "key space\n");
    ASSERT_EQ(rig.Run([&] { SurpriseSquare(*rig.game); }), -1);
    const GameState& s = rig.state();
    const Player& ann = s.players[1];
    EXPECT_EQ(s.SurpriseCode, code);
    EXPECT_EQ(ann.TurnCredit, e.credit);
    EXPECT_EQ(s.Surprise[code].Credit, e.credit);
    EXPECT_EQ(ann.Score, e.score);
    EXPECT_EQ(s.SurpriseLine1, e.line1);
    EXPECT_EQ(s.SurpriseColour1, e.colour1);
    if (e.line2 != nullptr) {
      EXPECT_EQ(s.SurpriseLine2, e.line2);
      EXPECT_EQ(s.SurpriseColour2, e.colour2);
    }
    if (e.required >= 0) {
      EXPECT_EQ(ann.RequiredColour, e.required);
    }
    EXPECT_TRUE(rig.hm.TraceContains("music " + Trace::Quote(FixedTune(e.tune))));
    // The window is gone: the board is back, the player's marker on it.
    EXPECT_EQ(rig.screen().GetPixel(ann.X, ann.Y), 4);
    EXPECT_EQ(rig.screen().GetPixel(25, 19), 5);
  }
}

TEST(SurpriseSquare, TheBrokenSwingAsksForARandomColourNamedAndDrawnInIt) {
  std::set<int> colours;
  // Fixed seeds from 100 to 111 make the draws repeatable, and three different colours among the
  // twelve show that the colour is not constant.
  for (int n = 0; n < 12; ++n) {
    SurpriseScene scene(3);
    GameRig& rig = scene.rig;
    rig.machine().random().Seed(static_cast<uint32_t>(100 + n));
    rig.Feed("wait-row 25 \"Press <SPACE>\"\nkey space\n");
    ASSERT_EQ(rig.Run([&] { SurpriseSquare(*rig.game); }), -1);
    const GameState& s = rig.state();
    const int16_t colour = s.players[1].RequiredColour;
    ASSERT_TRUE(IsBoardColour(colour));
    EXPECT_EQ(s.SurpriseLine2,
              std::string("You must spin ") + BoardColourName(colour) + " to fix it.");
    EXPECT_EQ(s.SurpriseColour2, colour);
    colours.insert(colour);
  }
  EXPECT_GE(colours.size(), 3u);
}

TEST(SurpriseSquare, TheGhostThrowsOntoAFreeBoardSquareWithoutTriggeringIt) {
  for (int n = 0; n < 30; ++n) {
    SCOPED_TRACE(n);
    SurpriseScene scene(kGhost);
    GameRig& rig = scene.rig;
    rig.machine().random().Seed(static_cast<uint32_t>(n));
    GameState& s = rig.state();
    // A small board: the goal, a few squares, most of them taken by markers or surprises.
    rig.screen().FilledBox(0, 0, 639, 349, 2);
    // Square (i, j) has its centre at (25 + 40i, 19 + 31j). Row 3 gives x = 25, 65, 105, 145 and
    // 185 at y = 112, and (6, 4) gives (265, 143). With markers on 25, 65 and 185 and the goal
    // ruled out, the player can end on 105, 145 or (265, 143), which are the places accepted
    // below.
    testing::PaintTestBoard(rig.screen(), [](int i, int j) {
      if (i == testing::kTestGoalI && j == testing::kTestGoalJ) return 13;
      return (j == 3 && i < 5) || (j == 4 && i == 6) ? 9 + i % 6 : 2;
    });
    for (int x : {25, 65, 185}) DrawMarker(*rig.game, 5, x, 112);  // three other markers
    DrawMarker(*rig.game, 4, 105, 112);  // Ann, on the ghost's square (2, 3)
    s.Surprise[kGhost] = {0, 105, 112};
    s.Surprise[8] = {0, 145, 112};  // a clover on (3, 3), which the ghost may hit
    rig.Feed("wait-row 25 \"Press <SPACE>\"\nkey space\n");
    ASSERT_EQ(rig.Run([&] { SurpriseSquare(*rig.game); }), -1);
    const Player& ann = s.players[1];
    // Only the ghost's own loss of 2 * 9 may show. Had the clover on (145, 112) been examined as
    // well, score and credit would have gone up.
    EXPECT_EQ(ann.Score, 50 - 18);
    EXPECT_EQ(ann.TurnCredit, 0);
    EXPECT_TRUE(((ann.X == 145 || ann.X == 105) && ann.Y == 112) || (ann.X == 265 && ann.Y == 143))
        << ann.X << "," << ann.Y;
    EXPECT_EQ(s.CursorX, ann.X);
    EXPECT_EQ(rig.screen().GetPixel(ann.X, ann.Y), 4);
    EXPECT_EQ(rig.CountTrace("page copy 0 1"), 1) << "the square it lands on is not examined";
    // If the throw ends on the ghost's own square, the marker still stands there and there is no
    // bare square to compare.
    if (ann.X != 105) {
      EXPECT_EQ(rig.screen().GetPixel(105, 112), rig.screen().GetPixel(105 - 15, 112))
          << "the ghost's square is repainted";
    }
  }
}

TEST(SurpriseSquare, AMissingPictureFillsTheWindowWithTheSurprisesNumber) {
  // A file error left over from before the window does not make a good picture count as
  // missing: plotting the window clears it.
  struct Case {
    int16_t count;
    int16_t stale_error;
  };
  // Counts 0 and 3 are too short for a picture and 4 is just enough; the last case adds a stale
  // error to a good picture.
  for (const Case c : {Case{0, 0}, Case{3, 0}, Case{4, 0}, Case{4, 62}}) {
    const int16_t count = c.count;
    SCOPED_TRACE(::testing::Message() << count << " " << c.stale_error);
    SurpriseScene scene(9);
    GameRig& rig = scene.rig;
    rig.state().SurprisePicture[9][0] = {count, 0};
    rig.state().FileError = c.stale_error;
    // The window's frame in white around (200, 174), as the window drawings make it.
    rig.screen().Box(100, 70, 540, 250, 15);
    const bool missing = count < 4;
    // The present pixels are read while the script is put together, before the window opens. (200,
    // 174) must turn to 9 only when the picture is missing, and (99, 174), one pixel left of the
    // frame, must never change, so the fill stays inside.
    rig.Feed("wait-row 25 \"Press <SPACE>\"\nexpect-pixel 200 174 " +
             std::to_string(missing ? 9 : rig.screen().GetPixel(200, 174)) +
             "\nexpect-pixel 99 174 " + std::to_string(rig.screen().GetPixel(99, 174)) +
             "\nkey space\n");
    ASSERT_EQ(rig.Run([&] { SurpriseSquare(*rig.game); }), -1);
    EXPECT_EQ(rig.state().FileError, 0);
  }
}

TEST(SurpriseSquare, TheInsideOfTheWindowFollowsTheWindowAfterTwoSeconds) {
  SurpriseScene scene(9);
  GameRig& rig = scene.rig;
  rig.state().SurprisePicture[9][0] = {0, 0};  // missing: the inside is filled with colour 9
  rig.screen().Box(100, 70, 540, 250, 15);
  // If the pixel were 9 already, the hook would note its time at the first idle and the delay
  // would mean nothing.
  ASSERT_NE(rig.screen().GetPixel(200, 174), 9);
  rig.TimeTrace();
  double filled = -1;
  rig.hm.host.SetIdleHook([&](Machine& m) {
    const Screen& screen = m.screen();
    // Reads the page on show, not the one being drawn on, since the delay is about what the player
    // sees.
    if (filled < 0 && screen.GetPixelOnPage(screen.shown_page(), 200, 174) == 9) {
      filled = rig.hm.host.Now();
    }
  });
  // The key is waiting before the window opens, so the test also shows that a waiting key doesn't
  // cut the two seconds short.
  rig.machine().keyboard().PushChar(' ');
  ASSERT_EQ(rig.Run([&] { SurpriseSquare(*rig.game); }), -1);
  const std::vector<double> window = rig.TimesOf("page copy 0 1");
  ASSERT_EQ(window.size(), 1u);
  ASSERT_GE(filled, 0) << "the inside was never filled";
  EXPECT_GE(filled - window[0], 2.0);
  // The spare 0.2 seconds allows for the fill being noticed only at the next idle.
  EXPECT_LT(filled - window[0], 2.2);
}

TEST(SurpriseSquare, EscClosesTheWindowAndASecondEscWaitsForTheEndOfTheTurn) {
  SurpriseScene scene(4);
  GameRig& rig = scene.rig;
  rig.machine().keyboard().PushChar(27);
  rig.machine().keyboard().PushChar(27);
  ASSERT_EQ(rig.Run([&] { SurpriseSquare(*rig.game); }), -1);
  // Closing with Esc does not dodge the surprise: the lost turn is still entered.
  EXPECT_EQ(rig.state().players[1].TurnCredit, -1);
  EXPECT_EQ(rig.screen().GetPixel(105, 112), 4) << "the board is back";
  std::string text;
  int16_t code = 0, key_char = 0, digit = 0;
  // The first Esc was used up by the window; the second must still be there for whoever asks for
  // the last key.
  rig.game->util.LastKey(text, code, key_char, digit);
  EXPECT_EQ(code, 27);
}

TEST(SurpriseSquare, ASquareWithoutASurpriseDoesNothing) {
  SurpriseScene scene(5);
  GameRig& rig = scene.rig;
  // Only the cursor moves and the player's own X stays at 105, so it is the cursor that decides
  // which square is examined.
  rig.state().CursorX = 145;
  SurpriseSquare(*rig.game);
  EXPECT_EQ(rig.state().SurpriseCode, 0);
  EXPECT_EQ(rig.CountTrace("page copy"), 0);
}

}  // namespace
}  // namespace tob::game
