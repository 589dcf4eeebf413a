// The closest-square walk on small hand-made boards. Cells are named (column, row); every cell
// not set is attribute 0, not a square.
#include <gtest/gtest.h>

#include "closest_square_grid.h"

namespace tob::game::testing {
namespace {

constexpr int16_t kFind = 20;      // what the computer player passes
constexpr int16_t kMeasure = 100;  // what the marker move passes

TEST(ClosestSquareFind, RightNeighbourFirstAndTheOneBelowOnlyAroundABlock) {
  // A 2 x 2 block: from (0,0) the walk goes right, down, left, and meets (0,1) at count 3.
  WalkGrid grid;
  grid.Set(0, 0, 9).Set(1, 0, 9).Set(1, 1, 9).Set(0, 1, 10);
  auto around = grid.Call(kFind, 10, 0, 0);
  EXPECT_EQ(around.distance, 3);
  EXPECT_EQ(around.to_x, CellX(0));
  EXPECT_EQ(around.to_y, CellY(1));

  // Without the block's fourth cell the square below is a neighbour again.
  grid.Set(1, 1, 0);
  auto direct = grid.Call(kFind, 10, 0, 0);
  EXPECT_EQ(direct.distance, 1);
  EXPECT_EQ(direct.to_y, CellY(1));

  // With both neighbours of the colour, the right one (met at 1) beats the one below (at 3).
  grid.Set(1, 1, 9).Set(1, 0, 10);
  auto both = grid.Call(kFind, 10, 0, 0);
  EXPECT_EQ(both.distance, 1);
  EXPECT_EQ(both.to_x, CellX(1));
  EXPECT_EQ(both.to_y, CellY(0));
}

TEST(ClosestSquareFind, AStraightSlideIsCutAfterCountSix) {
  struct Case {
    int target_column;
    int16_t distance, to_x;
  } cases[] = {{6, 6, CellX(6)}, {7, 9, 0}};  // not met: 20 comes back as 9, no square
  for (const Case& c : cases) {
    WalkGrid grid;
    grid.Row(0, 0, 12, 9).Set(c.target_column, 0, 10);
    auto r = grid.Call(kFind, 10, 0, 0);
    EXPECT_EQ(r.distance, c.distance) << "target in column " << c.target_column;
    EXPECT_EQ(r.to_x, c.to_x) << "target in column " << c.target_column;
    EXPECT_EQ(r.end, WalkEnd::kDeadEnds);
  }
}

// Two bands of zigzag, every cell a side branch, so the path is one level deeper per cell: rows
// 0-1 rightwards (levels 1..24), down through column 12, rows 3-4 leftwards to (0,4), 47 steps
// from the start.
void PaintDeepZigzag(WalkGrid& grid) {
  grid.Row(0, 0, 11, 9).Row(1, 1, 12, 9).Row(2, 11, 12, 9).Row(3, 0, 11, 9).Row(4, 0, 11, 9);
  grid.Set(0, 4, 10);
}

TEST(ClosestSquareFind, PastTwentyFiveLevelsTheDeepestIsReplacedAndTheCountStops) {
  WalkGrid grid;
  PaintDeepZigzag(grid);
  auto found = grid.Call(30, 10, 0, 0);
  EXPECT_EQ(found.to_x, CellX(0));
  EXPECT_EQ(found.to_y, CellY(4));

  // Met at count 24 exactly: a check at 24 passes, at 25 it refuses.
  EXPECT_EQ(grid.Call(24, 10, 0, 0, 1, 1).message, "");
  EXPECT_EQ(grid.Call(25, 10, 0, 0, 1, 1).message, kNotClosestMessage);
}

TEST(ClosestSquareFind, TiesGoTowardsTheGoalOnEachSide) {
  struct Case {
    const char* side;
    int from_i, from_j;
    int a_i, a_j, b_i, b_j;  // the two neighbours of the colour
    int16_t to_x, to_y;
  } cases[] = {
      // Right of the goal's column: right neighbour first, the left one ties and replaces it.
      {"right", 9, 5, 10, 5, 8, 5, CellX(8), CellY(5)},
      // Left of it: the left neighbour lies further out and is turned down.
      {"left", 3, 5, 4, 5, 2, 5, CellX(4), CellY(5)},
      // Above the goal's row: the one below comes first; the one above is further out.
      {"above", 6, 2, 6, 3, 6, 1, CellX(6), CellY(3)},
      // Below it: the one below comes first; the one above is nearer and replaces it.
      {"below", 6, 8, 6, 9, 6, 7, CellX(6), CellY(7)},
      // Both in the marker's own column, off the goal's: only the rows decide. Above the goal's
      // row the one above is further out and closes the tie; below it the one above replaces.
      {"same column, above", 9, 2, 9, 3, 9, 1, CellX(9), CellY(3)},
      {"same column, below", 2, 8, 2, 9, 2, 7, CellX(2), CellY(7)},
  };
  for (const Case& c : cases) {
    WalkGrid grid;
    grid.Set(c.from_i, c.from_j, 9).Set(c.a_i, c.a_j, 10).Set(c.b_i, c.b_j, 10);
    auto r = grid.Call(kFind, 10, c.from_i, c.from_j);
    EXPECT_EQ(r.distance, 1) << c.side;
    EXPECT_EQ(r.to_x, c.to_x) << c.side;
    EXPECT_EQ(r.to_y, c.to_y) << c.side;
  }
}

TEST(ClosestSquareFind, TheGoalOnceBestIsNeverGivenUp) {
  // From right of the goal: the goal is the only neighbour; behind it lies a blue square at
  // count 2, which a caller passing 2 meets as a tie.
  auto paint = [](WalkGrid& grid) { grid.Set(7, 5, 9).Set(6, 5, kGoalColour).Set(5, 5, 10); };
  WalkGrid grid;
  paint(grid);
  auto goal = grid.Call(kFind, kGoalColour, 7, 5);
  EXPECT_EQ(goal.to_x, kGoalX);
  EXPECT_EQ(goal.to_y, kGoalY);
  EXPECT_EQ(grid.memory.TieOpen, 1);
  auto tie = grid.Call(2, 10, 7, 5);
  EXPECT_EQ(tie.to_x, kGoalX);
  EXPECT_EQ(tie.to_y, kGoalY);

  // The same tie against a kept best that is not the goal (and no further in) replaces it.
  WalkGrid other;
  paint(other);
  other.memory =
      WalkMemory{.BestX = kGoalX, .BestY = static_cast<int16_t>(kGoalY - 31), .TieOpen = 1};
  auto replaced = other.Call(2, 10, 7, 5);
  EXPECT_EQ(replaced.to_x, CellX(5));
  EXPECT_EQ(replaced.to_y, CellY(5));
}

TEST(ClosestSquareFind, AClosedTieStaysClosedIntoTheNextCall) {
  // Above the goal at (6,2): right is met first, below replaces it (nearer the goal's row), and
  // left, if there, lies further up than the best and closes the tie. A later call from the
  // goal's own cell (where no side is tested) meets a yellow square at the count it was given:
  // a tie with the kept best, taken only while the tie is open.
  for (bool with_left : {true, false}) {
    WalkGrid grid;
    grid.Set(6, 2, 9).Set(7, 2, 10).Set(6, 3, 10).Set(6, 5, 9).Set(7, 5, 14);
    if (with_left) grid.Set(5, 2, 10);
    auto first = grid.Call(kFind, 10, 6, 2);
    EXPECT_EQ(first.to_x, CellX(6));
    EXPECT_EQ(first.to_y, CellY(3));
    EXPECT_EQ(grid.memory.TieOpen, with_left ? 0 : 1);

    auto second = grid.Call(1, 14, 6, 5);
    EXPECT_EQ(second.distance, 1);
    EXPECT_EQ(second.to_x, with_left ? CellX(6) : CellX(7)) << "left square: " << with_left;
    EXPECT_EQ(second.to_y, with_left ? CellY(3) : CellY(5)) << "left square: " << with_left;
  }
}

TEST(ClosestSquareFind, NothingOfTheColourGivesTheEarlierBestAndNine) {
  WalkGrid grid;
  grid.Row(0, 0, 5, 9);
  grid.memory = WalkMemory{CellX(4), CellY(7), 1};
  auto r = grid.Call(kFind, 12, 0, 0);
  EXPECT_EQ(r.distance, 9);
  EXPECT_EQ(r.to_x, CellX(4));
  EXPECT_EQ(r.to_y, CellY(7));
}

TEST(ClosestSquareFind, AStartWithNoSquareAroundItEnds) {
  WalkGrid grid;
  grid.Set(4, 4, 9).Set(6, 6, 10);
  grid.memory = WalkMemory{CellX(1), CellY(1), 1};
  auto find = grid.Call(kFind, 10, 4, 4);
  EXPECT_EQ(find.end, WalkEnd::kIsolated);
  EXPECT_EQ(find.distance, 9);
  EXPECT_EQ(find.to_x, CellX(1));
  auto measure = grid.Call(kMeasure, 1, 4, 4, CellX(5), CellY(5));
  EXPECT_EQ(measure.distance, 9);
  auto check = grid.Call(3, 10, 4, 4, CellX(5), CellY(5));
  EXPECT_EQ(check.message, "");
}

// A staircase from (0,0): right, down, right, down...; every step is a side branch, so the cell
// met at count n is (n/2, n/2) for even n and (n/2 + 1, n/2) for odd n.
void PaintStaircase(WalkGrid& grid) {
  for (int k = 0; k <= 8; ++k) grid.Set(k, k, 9).Set(k + 1, k, 9);
}
void SetAtCount(WalkGrid& grid, int n, int colour) { grid.Set(n / 2 + n % 2, n / 2, colour); }

TEST(ClosestSquareMeasure, CountsAreClampedToNineAboveTen) {
  struct Case {
    int count;  // where the marker stands; 0: nowhere on the walk
    int16_t distance;
  } cases[] = {{3, 3}, {9, 9}, {10, 10}, {11, 9}, {0, 9}};
  for (const Case& c : cases) {
    WalkGrid grid;
    PaintStaircase(grid);
    if (c.count > 0) SetAtCount(grid, c.count, 1);
    auto r = grid.Call(kMeasure, 1, 0, 0, CellX(5), CellY(5));
    EXPECT_EQ(r.distance, c.distance) << "marker at count " << c.count;
  }
}

TEST(ClosestSquareMeasure, AMeetingBelowEightEndsTheWalk) {
  // (0,1) is met at 3 (around the block of the first two steps) before the staircase is
  // explored; a walk going on would meet the marker colour again at 9 and keep that.
  WalkGrid grid;
  PaintStaircase(grid);
  SetAtCount(grid, 9, 1);
  grid.Set(0, 1, 1);
  auto r = grid.Call(kMeasure, 1, 0, 0, CellX(0), CellY(1));
  EXPECT_EQ(r.distance, 3);
  EXPECT_EQ(r.end, WalkEnd::kMeasured);

  grid.Set(0, 1, 0);
  EXPECT_EQ(grid.Call(kMeasure, 1, 0, 0, CellX(0), CellY(1)).distance, 9);
}

TEST(ClosestSquareCheck, RefusesWhenTheColourIsMetBelowTheMeasuredCount) {
  struct Case {
    int16_t measured;
    bool refused;
  } cases[] = {{4, false}, {5, false}, {6, true}, {10, true}};
  for (const Case& c : cases) {
    WalkGrid grid;
    PaintStaircase(grid);
    SetAtCount(grid, 5, 11);
    auto r = grid.Call(c.measured, 11, 0, 0, CellX(8), CellY(8));
    EXPECT_EQ(r.message, c.refused ? kNotClosestMessage : "") << "measured " << c.measured;
    EXPECT_EQ(r.end, c.refused ? WalkEnd::kCheckFailed : WalkEnd::kDeadEnds);
    EXPECT_EQ(r.distance, c.measured);
  }
}

TEST(ClosestSquareCheck, TheStartSquareIsJudgedWhenTheWalkComesBackToIt) {
  // The moving marker has left its start square, which shows the spun colour: around the block
  // the walk meets it at count 4.
  WalkGrid grid;
  grid.Set(0, 0, 12).Set(1, 0, 9).Set(1, 1, 9).Set(0, 1, 9);
  EXPECT_EQ(grid.Call(5, 12, 0, 0, CellX(1), CellY(1)).message, kNotClosestMessage);
  EXPECT_EQ(grid.Call(4, 12, 0, 0, CellX(1), CellY(1)).message, "");
}

TEST(ClosestSquareWalk, MarkersAreWalkedOverButNeverMatchABoardColour) {
  WalkGrid grid;
  grid.Row(0, 0, 12, 9).Set(1, 0, 3).Set(2, 0, 10);
  auto r = grid.Call(kFind, 10, 0, 0);
  EXPECT_EQ(r.distance, 2);
  EXPECT_EQ(r.to_x, CellX(2));
}

}  // namespace
}  // namespace tob::game::testing
