// The marker move on the painted test board: cell (i, j) has colour 9 + (i + 2j) mod 6, the goal
// (6,5) is orange, (3,3) and (9,6) are not squares.
#include "game/move_marker.h"

#include <gtest/gtest.h>

#include "game/board.h"
#include "game/closest_square.h"
#include "game_rig.h"

namespace tob::game {
namespace {

using testing::GameRig;

int16_t X(int i) { return CellCentreX(i); }
int16_t Y(int j) { return CellCentreY(j); }

// Ann (green, 1) to move from (0,0); Bob's purple marker (3) stands on (2,0).
struct MoveRig {
  explicit MoveRig(bool with_mouse = false) : rig("", with_mouse) {
    rig.ShowTestBoard();
    Game& g = *rig.game;
    if (with_mouse) g.mouse.MouseInit(g.mouse.MousePresent);
    GameState& s = g.state;
    s.PlayerCount = 2;
    s.players[1].PlayerName = "Ann";
    s.players[1].MarkerColour = 1;
    s.players[2].PlayerName = "Bob";
    s.players[2].MarkerColour = 3;
    for (int p = 1; p <= 2; ++p) s.players[p].Score = 100;
    Place(2, 2, 0);
    Place(1, 0, 0);
    s.SpunColour = 10;
  }
  // Puts a player's marker on cell (i, j); player 1 is the one moving.
  void Place(int p, int i, int j) {
    GameState& s = rig.state();
    s.players[p].X = X(i);
    s.players[p].Y = Y(j);
    DrawMarker(*rig.game, s.players[p].MarkerColour, X(i), Y(j));
    if (p == 1) {
      s.Current = 1;
      s.CurrentColour = s.players[1].MarkerColour;
      s.FromX = X(i);
      s.FromY = Y(j);
    }
  }
  MoveOutcome Move(const std::string& script) {
    rig.Feed(script);
    MoveOutcome outcome = MoveOutcome::kEsc;
    status = rig.Run([&] {
      outcome = MoveMarker(*rig.game);
      // As the game would, run on a little so that a click is released.
      for (int tick = 0; tick < 10; ++tick) rig.machine().Idle();
    });
    return outcome;
  }
  Player& ann() { return rig.state().players[1]; }
  int Pixel(int x, int y) { return rig.screen().GetPixel(x, y); }

  GameRig rig;
  int status = 0;
};

// A refused confirmation flashes for a few seconds; then Esc leaves the move.
constexpr const char* kThenEsc = "pass 5\nkey Esc\n";

TEST(MoveMarker, EachRefusedConfirmationSaysWhy) {
  struct Case {
    const char* keys;
    int16_t spun;
    const char* message;
  } cases[] = {
      {"key Space\n", 10, kMustMoveMessage},
      {"key Down\nkey Space\n", 10, kWrongColourMessage},  // (0,1) is purple
      {"key Right\nkey Right\nkey Space\n", 11, kAnotherPlayersMessage},
      // (3,2) is blue, but (1,0) is blue too and met at count 1.
      {"key Down\nkey Down\nkey Right\nkey Right\nkey Right\nkey Space\n", 10, kNotClosestMessage},
  };
  for (const Case& c : cases) {
    MoveRig m;
    m.rig.state().SpunColour = c.spun;
    EXPECT_EQ(m.Move(std::string("pass 0.5\n") + c.keys + kThenEsc), MoveOutcome::kEsc)
        << c.message;
    EXPECT_TRUE(m.rig.hm.TraceContains(c.message)) << c.message;
    EXPECT_EQ(m.rig.CountTrace("< "), m.rig.CountTrace(c.message)) << "only this message";
    EXPECT_EQ(m.ann().X, X(0)) << c.message;
    EXPECT_EQ(m.ann().Score, 100) << c.message;
  }
}

TEST(MoveMarker, AConfirmedMoveCostsItsStepCount) {
  MoveRig m;
  EXPECT_EQ(m.Move("wait-row 24 \"Move marker to nearest matching color\"\n"
                   "key Right\nkey Space\n"),
            MoveOutcome::kConfirmed);
  EXPECT_EQ(m.ann().X, X(1));
  EXPECT_EQ(m.ann().Y, Y(0));
  EXPECT_EQ(m.rig.state().MoveDistance, 1);
  EXPECT_EQ(m.ann().Score, 99);
  EXPECT_EQ(m.Pixel(X(0), Y(0)), 9);  // the start square shows its own colour again
  EXPECT_EQ(m.Pixel(X(1), Y(1)), 12);
  EXPECT_EQ(m.Pixel(X(1), Y(0)), 1);
  EXPECT_EQ(m.rig.screen().RowText(0, 24).find("Move marker"), std::string::npos);
}

TEST(MoveMarker, PassingOverAnotherMarkerHidesItOnlyForAMoment) {
  MoveRig m;
  // Over Bob at (2,0) and back to the blue (1,0).
  EXPECT_EQ(m.Move("key Right\nkey Right\nkey Right\nkey Left\nkey Left\nkey Space\n"),
            MoveOutcome::kConfirmed);
  EXPECT_EQ(m.Pixel(X(2), Y(0)), 3);
  EXPECT_EQ(m.Pixel(X(3), Y(0)), 12);
  EXPECT_EQ(m.rig.state().turn.Covered, 0);
  EXPECT_EQ(m.ann().X, X(1));
  EXPECT_EQ(m.ann().Score, 99);
}

TEST(MoveMarker, EnterAsTheFirstKeySpinsAgainForTwoPoints) {
  MoveRig again;
  again.ann().SpinsLeft = 2;
  EXPECT_EQ(again.Move("wait-row 25 \"or press <ENTER> to spin again.\"\nkey Enter\n"),
            MoveOutcome::kSpinAgain);
  EXPECT_EQ(again.ann().Score, 98);

  // Any other key first ends the right to spin again.
  MoveRig late;
  late.ann().SpinsLeft = 2;
  EXPECT_EQ(late.Move("key Right\nkey Enter\nkey Esc\n"), MoveOutcome::kEsc);
  EXPECT_EQ(late.ann().Score, 100);
  EXPECT_EQ(late.ann().SpinsLeft, 0);

  // Without spins left the prompt has no second line and Enter does nothing.
  MoveRig none;
  EXPECT_EQ(none.Move("key Enter\nkey Esc\n"), MoveOutcome::kEsc);
  EXPECT_EQ(none.rig.screen().RowText(0, 25).find("spin again"), std::string::npos);
  EXPECT_EQ(none.ann().Score, 100);
}

TEST(MoveMarker, ArrowsThatWouldLeaveTheBoardOrTheSquaresAreIgnored) {
  struct Case {
    int i, j;
    const char* key;
  } cases[] = {{0, 0, "Up"},   {0, 0, "Left"},  {12, 4, "Right"},
               {4, 9, "Down"}, {2, 3, "Right"},  // (3,3) is not a square
               {9, 5, "Down"}};                  // nor is (9,6)
  for (const Case& c : cases) {
    MoveRig m;
    m.Place(1, c.i, c.j);
    EXPECT_EQ(m.Move(std::string("key ") + c.key + "\nkey Esc\n"), MoveOutcome::kEsc) << c.key;
    EXPECT_EQ(m.rig.state().CursorX, X(c.i)) << c.i << "," << c.j << " " << c.key;
    EXPECT_EQ(m.rig.state().CursorY, Y(c.j)) << c.i << "," << c.j << " " << c.key;
    EXPECT_EQ(m.Pixel(X(c.i), Y(c.j)), 1);
  }
}

TEST(MoveMarker, HomeBringsTheCursorBackToTheStart) {
  MoveRig m;
  EXPECT_EQ(m.Move("key Right\nkey Down\nkey Home\nkey Space\n" + std::string(kThenEsc)),
            MoveOutcome::kEsc);
  EXPECT_TRUE(m.rig.hm.TraceContains(kMustMoveMessage));
  EXPECT_EQ(m.Pixel(X(0), Y(0)), 1);
  EXPECT_EQ(m.Pixel(X(1), Y(1)), 12);
}

TEST(MoveMarker, ARightClickTakesTheCellItFallsIn) {
  struct Case {
    int x, y;  // where the click falls
    int16_t spun;
    int i, j;  // the cell it means
  } cases[] = {{42, 20, 10, 1, 0}, {79, 61, 12, 1, 1}, {40, 31, 12, 1, 1}};
  for (const Case& c : cases) {
    MoveRig m(true);
    m.rig.state().SpunColour = c.spun;
    EXPECT_EQ(
        m.Move("pass 0.5\nclick right " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n"),
        MoveOutcome::kConfirmed)
        << c.x << "," << c.y;
    EXPECT_EQ(m.ann().X, X(c.i)) << c.x << "," << c.y;
    EXPECT_EQ(m.ann().Y, Y(c.j)) << c.x << "," << c.y;
  }
}

TEST(MoveMarker, ARightClickOffTheSquaresLeavesTheMarkerWhereItIs) {
  MoveRig m(true);
  // (3,3) is board background: refused, and the cursor stays on the start square, so the
  // marker shown there is the one that moves on.
  EXPECT_EQ(m.Move("pass 0.5\nclick right 140 110\npass 5\nkey Right\nkey Space\n"),
            MoveOutcome::kConfirmed);
  EXPECT_TRUE(m.rig.hm.TraceContains(kWrongColourMessage));
  EXPECT_EQ(m.ann().X, X(1));
  EXPECT_EQ(m.Pixel(X(0), Y(0)), 9);
  EXPECT_EQ(m.Pixel(X(1), Y(0)), 1);
}

TEST(MoveMarker, AMoveWithNoSquareThatCanPassEndsTheTurn) {
  // A 2 x 2 block and a corridor along row 0. The start (0,0) and the corridor's end (6,0) are
  // green, the rest yellow. Spinning green, the only other green square is met at count 6, but
  // the vacated start square is met at 4 going round the block: nothing can pass.
  MoveRig m;
  testing::PaintTestBoard(m.rig.screen(), [](int i, int j) {
    if (j == 0 && i <= 6) return i == 0 || i == 6 ? 9 : 14;
    return j == 1 && i <= 1 ? 14 : 2;
  });
  m.Place(1, 0, 0);
  m.rig.state().SpunColour = 9;
  EXPECT_EQ(m.Move("key Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\n"
                   "key Space\n"),
            MoveOutcome::kPassed);
  EXPECT_TRUE(m.rig.hm.TraceContains(kNoSquarePassesMessage));
  EXPECT_EQ(m.Pixel(X(0), Y(0)), 1);
  EXPECT_EQ(m.Pixel(X(6), Y(0)), 9);
  EXPECT_EQ(m.ann().X, X(0));
  EXPECT_EQ(m.ann().Score, 100);

  // With a green square in the block, the same confirmation is only not the closest.
  MoveRig open;
  testing::PaintTestBoard(open.rig.screen(), [](int i, int j) {
    if (j == 0 && i <= 6) return i == 0 || i == 6 ? 9 : 14;
    if (j == 1 && i <= 1) return i == 1 ? 9 : 14;
    return 2;
  });
  open.Place(1, 0, 0);
  open.rig.state().SpunColour = 9;
  EXPECT_EQ(open.Move("key Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\n"
                      "key Space\n" +
                      std::string(kThenEsc)),
            MoveOutcome::kEsc);
  EXPECT_TRUE(open.rig.hm.TraceContains(kNotClosestMessage));
  EXPECT_FALSE(open.rig.hm.TraceContains(kNoSquarePassesMessage));
}

}  // namespace
}  // namespace tob::game
