// Prince Toberick on the painted test board: cell (i, j) has colour 9 + (i + 2j) mod 6.
#include "game/computer.h"

#include <gtest/gtest.h>

#include "game/board.h"
#include "game/closest_square.h"
#include "game/move_marker.h"
#include "game_rig.h"

namespace tob::game {
namespace {

using testing::GameRig;

int16_t X(int i) { return CellCentreX(i); }
int16_t Y(int j) { return CellCentreY(j); }

TEST(LeadsAwayFromGoal, OutwardOnEitherAxisTheGoalsLinesCountingAsRightAndBelow) {
  struct Case {
    int from_x, from_y, to_x, to_y;
    bool away;
  } cases[] = {
      {385, 81, 425, 81, true},    // right of the goal, further right
      {385, 81, 345, 112, false},  // right and above, moving in on both axes
      {145, 81, 105, 81, true},    // left of the goal, further left
      {145, 267, 185, 298, true},  // below, further down
      {145, 81, 185, 50, true},    // above, further up
      {265, 81, 305, 112, true},   // the goal's column counts as its right side
      {265, 174, 265, 205, true},  // and its row as the lower side
      {265, 174, 225, 143, false}, {305, 143, kGoalX, kGoalY, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LeadsAwayFromGoal(c.from_x, c.from_y, c.to_x, c.to_y), c.away)
        << c.from_x << "," << c.from_y << " -> " << c.to_x << "," << c.to_y;
  }
}

// The computer (slot 1, blue marker 4) about to move from cell (i, j).
struct PrinceRig {
  PrinceRig(int i, int j, int16_t spun, int16_t spins_left, bool with_mouse = false)
      : rig("", with_mouse) {
    rig.ShowTestBoard();
    if (with_mouse) rig.game->mouse.MouseInit(rig.game->mouse.MousePresent);
    GameState& s = rig.state();
    s.PlayerCount = 1;
    s.PrinceIndex = 1;
    s.Current = 1;
    Player& prince = s.players[1];
    prince.PlayerName = "Prince Toberick";
    prince.MarkerColour = 4;
    prince.Score = 100;
    prince.SpinsLeft = spins_left;
    prince.X = s.FromX = X(i);
    prince.Y = s.FromY = Y(j);
    s.CurrentColour = 4;
    s.SpunColour = spun;
    DrawMarker(*rig.game, 4, prince.X, prince.Y);
  }
  GameRig rig;
};

TEST(ComputerMove, SpinsAgainWhileTheNearestSquareLeadsAwayAndTakesItOtherwise) {
  // From (6,0), in the goal's column, the nearest blue square is (7,0) on its right.
  PrinceRig spare(6, 0, 10, 1);
  double start = spare.rig.hm.host.Now();
  EXPECT_EQ(ComputerMove(*spare.rig.game), ComputerChoice::kSpinAgain);
  EXPECT_EQ(spare.rig.state().KeyCode, 13);
  EXPECT_GE(spare.rig.hm.host.Now() - start, 2.0);

  PrinceRig last(6, 0, 10, 0);
  EXPECT_EQ(ComputerMove(*last.rig.game), ComputerChoice::kMove);
  EXPECT_EQ(last.rig.state().KeyCode, 32);
  EXPECT_EQ(last.rig.state().KeyChar, 78);
  EXPECT_EQ(last.rig.state().CursorX, X(7));
  EXPECT_EQ(last.rig.state().CursorY, Y(0));
}

TEST(ComputerMove, ThroughTheMoveASpinAgainIsFreeAndAMoveIsPaid) {
  PrinceRig spare(6, 0, 10, 1);
  EXPECT_EQ(MoveMarker(*spare.rig.game), MoveOutcome::kSpinAgain);
  EXPECT_EQ(spare.rig.state().players[1].Score, 100);

  // With a mouse the choice is read back from the pointer, placed there by the computer.
  for (bool with_mouse : {false, true}) {
    PrinceRig last(6, 0, 10, 0, with_mouse);
    EXPECT_EQ(MoveMarker(*last.rig.game), MoveOutcome::kConfirmed);
    const Player& prince = last.rig.state().players[1];
    EXPECT_EQ(prince.X, X(7));
    EXPECT_EQ(prince.Score, 99);
    EXPECT_EQ(last.rig.screen().GetPixel(X(7), Y(0)), 4);
    EXPECT_EQ(last.rig.screen().GetPixel(X(6), Y(0)), 9);
  }
}

TEST(ComputerMove, ARefusedChoiceWithNothingBetterPassesTheTurn) {
  struct Case {
    const char* what;
    std::function<int(int, int)> board;
    const char* refusal;
  } cases[] = {
      // No yellow anywhere: the find gives no square at all (the kept best is 0,0).
      {"no square of the colour", [](int i, int j) { return 9 + (i + j) % 5; },
       kWrongColourMessage},
      // The start (0,0) is yellow, in a block of four; the yellow squares (0,3) and (5,0) are
      // met at 5, the vacated start at 4: the check refuses what the find chose.
      {"the vacated start nearer",
       [](int i, int j) {
         if (j == 0 && i <= 6) return i == 0 || i == 5 ? 14 : 10;
         if (i == 0 && j <= 3) return j == 3 ? 14 : 10;
         return i == 1 && j == 1 ? 10 : 2;
       },
       kNotClosestMessage},
  };
  for (const Case& c : cases) {
    PrinceRig pass(0, 0, 14, 0);
    testing::PaintTestBoard(pass.rig.screen(), c.board);
    DrawMarker(*pass.rig.game, 4, X(0), Y(0));
    double start = pass.rig.hm.host.Now();
    EXPECT_EQ(MoveMarker(*pass.rig.game), MoveOutcome::kPassed) << c.what;
    EXPECT_LT(pass.rig.hm.host.Now() - start, 30) << c.what;
    EXPECT_TRUE(pass.rig.hm.TraceContains(c.refusal)) << c.what;
    const Player& prince = pass.rig.state().players[1];
    EXPECT_EQ(prince.X, X(0)) << c.what;
    EXPECT_EQ(prince.Score, 100) << c.what;
    EXPECT_EQ(pass.rig.screen().GetPixel(X(0), Y(0)), 4) << c.what;
    for (int i = 1; i < 13; ++i) {
      EXPECT_NE(pass.rig.screen().GetPixel(X(i), Y(0)), 4) << c.what << ": a marker left at " << i;
    }
  }
}

TEST(ComputerSpinKey, SpinsAfterTwoSecondsUnlessEscArrives) {
  PrinceRig spin(0, 0, 9, 0);
  double start = spin.rig.hm.host.Now();
  ComputerSpinKey(*spin.rig.game);
  EXPECT_EQ(spin.rig.state().KeyCode, 13);
  EXPECT_GE(spin.rig.hm.host.Now() - start, 2.0);

  PrinceRig esc(0, 0, 9, 0);
  esc.rig.machine().keyboard().PushChar(27);
  ComputerSpinKey(*esc.rig.game);
  EXPECT_EQ(esc.rig.state().KeyCode, 27);
}

}  // namespace
}  // namespace tob::game
