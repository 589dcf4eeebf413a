// The player's aids as the game gives them to the overlay: symbols read off the board, and the
// hint found by the same walks that check a move. None of it ever reaches the page.
#include "game/assist.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/board.h"
#include "game/board_geometry.h"
#include "game/game.h"
#include "platform/headless/headless_host.h"

namespace tob::game {
namespace {

class AssistTest : public ::testing::Test {
 protected:
  AssistTest() {
    screen().SetGraphicsMode(0, 0);
    InstallAssists(game);
  }
  Screen& screen() { return hm.machine.screen(); }
  // A square as the board draws it: its colour inside a grey border.
  void Square(int i, int j, int colour) {
    const int x0 = 5 + 40 * i, y0 = 4 + 31 * j;
    screen().FilledBox(x0, y0, x0 + 40, y0 + 31, kSquareBorder);
    screen().FilledBox(x0 + 1, y0 + 1, x0 + 39, y0 + 30, colour);
  }
  std::vector<OverlayMark> Shown() { return ShownMarks(screen(), hm.machine.overlay(), 0); }
  std::vector<uint8_t> Page() {
    const uint8_t* p = screen().page_pixels(0);
    return {p, p + kScreenWidth * kScreenHeight};
  }
  void MoveFrom(int i, int j, int marker, int spun) {
    game.state.FromX = CellCentreX(i);
    game.state.FromY = CellCentreY(j);
    game.state.CurrentColour = static_cast<int16_t>(marker);
    game.state.SpunColour = static_cast<int16_t>(spun);
  }

  HeadlessMachine hm;
  Game game{hm.machine};
};

TEST_F(AssistTest, EverySquareShowsTheShapeOfItsColourAndAMarkerTheShapeOfItsOwn) {
  for (int c = kFirstBoardColour; c <= kLastBoardColour; ++c) Square(c - kFirstBoardColour, 0, c);
  Square(0, 1, 12);
  DrawMarker(game, 4, CellCentreX(0), CellCentreY(1));  // the blue marker on a red square
  hm.machine.overlay().SetAid(Aid::kSymbols, true);
  const std::vector<OverlayMark> marks = Shown();
  std::vector<MarkShape> row;
  MarkShape on_marker = MarkShape::kText;
  for (const OverlayMark& m : marks) {
    if (m.y < 31) row.push_back(m.shape);
    if (m.x == CellCentreX(0) && m.y == CellCentreY(1)) on_marker = m.shape;
  }
  EXPECT_EQ(row,
            (std::vector<MarkShape>{MarkShape::kCircle, MarkShape::kSquare, MarkShape::kTriangle,
                                    MarkShape::kPlus, MarkShape::kDiamond, MarkShape::kStar}));
  EXPECT_EQ(on_marker, MarkShape::kSquare) << "blue, as the blue squares";
  // Cells of a colour without a square's border (a picture, a letter) get nothing.
  screen().FilledBox(0, 100, 639, 200, 14);
  EXPECT_EQ(Shown().size(), marks.size());
}

TEST_F(AssistTest, TheHintOutlinesTheSquareTheCheckAcceptsOrSaysNoneWillDo) {
  // From the left end of a row: blue two steps on, blue again four steps on, no red at all.
  const int colours[] = {9, 11, 10, 9, 10};
  for (int i = 0; i < 5; ++i) Square(i, 0, colours[i]);
  DrawMarker(game, 1, CellCentreX(0), CellCentreY(0));
  const std::vector<uint8_t> page = Page();
  hm.machine.overlay().SetAid(Aid::kHint, true);

  MoveFrom(0, 0, 1, 10);
  ShowMoveHint(game);
  std::vector<OverlayMark> marks = Shown();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].shape, MarkShape::kOutline);
  EXPECT_EQ(marks[0].x, CellCentreX(2) - 20);
  EXPECT_EQ(marks[0].y, CellCentreY(0) - 15);

  MoveFrom(0, 0, 1, 12);
  ShowMoveHint(game);
  marks = Shown();
  ASSERT_FALSE(marks.empty());
  EXPECT_EQ(marks.back().text, "No square of that color will do");

  ClearMoveHint(game);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Page(), page) << "the hint never touches the page";
}

TEST_F(AssistTest, AidsOffShowNothing) {
  Square(0, 0, 9);
  MoveFrom(0, 0, 1, 9);
  ShowMoveHint(game);
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace tob::game
