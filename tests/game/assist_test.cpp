// The player's aids as the game gives them to the overlay: symbols read off the board, and the
// hint found by the same walks that check a move. None of it ever reaches the page.
#include "game/assist.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/board_geometry.h"
#include "game/closest_square.h"
#include "game/game.h"
#include "hosts/headless/headless_host.h"

namespace tob::game {
namespace {

class AssistTest : public ::testing::Test {
 public:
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

  headless::HeadlessMachine hm;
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

// The hint against the rule itself: on boards of random colours, every square the check of a
// confirmed move accepts (with the marker drawn there and its start square repainted, as the
// game does) is framed, and no other. Random boards of few colours are full of ties.
TEST_F(AssistTest, TheHintFramesEverySquareTheCheckAcceptsTiesIncluded) {
  std::mt19937 random(7);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int boards_with_ties = 0;
  for (int board = 0; board < 100; ++board) {
    screen().ClearPage(0);
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 6; ++i) Square(i, j, 9 + pick(3));
    }
    const int fi = pick(6), fj = pick(4);
    const int spun = 9 + pick(3);
    const int16_t fx = CellCentreX(fi), fy = CellCentreY(fj);
    DrawMarker(game, 1, fx, fy);
    const std::vector<PassingSquare> framed =
        FindPassingSquares(screen(), fx, fy, fx, fy, 1, static_cast<int16_t>(spun));

    std::vector<PassingSquare> accepted;
    screen().CopyPage(0, 1);  // to come back to after each try
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 6; ++i) {
        const int16_t x = CellCentreX(i), y = CellCentreY(j);
        if ((i == fi && j == fj) || screen().GetPixel(x, y) != spun) continue;
        RepaintSquare(game, fx, fy);
        DrawMarker(game, 1, x, y);
        WalkMemory memory;
        std::string message;
        int16_t distance = 100, tx = x, ty = y;
        ClosestSquare(screen(), memory, distance, 1, fx, fy, tx, ty, message);
        const int16_t measured = distance;
        ClosestSquare(screen(), memory, distance, static_cast<int16_t>(spun), fx, fy, tx, ty,
                      message);
        if (message.empty()) accepted.push_back({x, y, measured});
        screen().CopyPage(1, 0);
      }
    }
    EXPECT_EQ(framed, accepted) << "board " << board;
    if (accepted.size() > 1) ++boards_with_ties;
  }
  EXPECT_GE(boards_with_ties, 3) << "the boards should hold ties";

  // The game's hint shows them all.
  hm.machine.overlay().SetAid(Aid::kHint, true);
  std::vector<PassingSquare> squares;
  for (int tries = 0; squares.size() < 2 && tries < 100; ++tries) {
    screen().ClearPage(0);
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 6; ++i) Square(i, j, 9 + pick(3));
    }
    DrawMarker(game, 1, CellCentreX(2), CellCentreY(1));
    MoveFrom(2, 1, 1, 10);
    squares = FindPassingSquares(screen(), CellCentreX(2), CellCentreY(1), CellCentreX(2),
                                 CellCentreY(1), 1, 10);
  }
  ASSERT_GE(squares.size(), 2u);
  ShowMoveHint(game);
  const std::vector<OverlayMark> marks = Shown();
  ASSERT_EQ(marks.size(), squares.size());
  for (std::size_t k = 0; k < squares.size(); ++k) {
    EXPECT_EQ(marks[k].shape, MarkShape::kOutline);
    EXPECT_EQ(marks[k].x, squares[k].x - 20);
    EXPECT_EQ(marks[k].y, squares[k].y - 15);
  }
}

// The hint against the check itself on 40 random boards: every square the check accepts, and
// only those, is framed. The marker stands where a person's confirmation put it (its start
// square already repainted), or on its start; with `another_marker`, another player's marker
// stands somewhere else, where the walks read it.
void ExpectTheHintAgreesWithTheCheck(AssistTest& t, unsigned seed, bool another_marker) {
  Screen& screen = t.screen();
  std::mt19937 random(seed);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int board = 0; board < 40; ++board) {
    screen.ClearPage(0);
    for (int j = 0; j < kBoardRows; ++j) {
      for (int i = 0; i < kBoardColumns; ++i) t.Square(i, j, 9 + pick(6));
    }
    const int16_t fx = CellCentreX(pick(kBoardColumns)), fy = CellCentreY(pick(kBoardRows));
    const bool moved = board % 2 == 1;
    const int16_t mx = moved ? CellCentreX(pick(kBoardColumns)) : fx;
    const int16_t my = moved ? CellCentreY(pick(kBoardRows)) : fy;
    const auto spun = static_cast<int16_t>(9 + pick(6));
    DrawMarker(t.game, 1, mx, my);
    int16_t ox = fx, oy = fy;  // no other marker: its place is the start's, never tried
    if (another_marker) {
      while ((ox == fx && oy == fy) || (ox == mx && oy == my)) {
        ox = CellCentreX(pick(kBoardColumns));
        oy = CellCentreY(pick(kBoardRows));
      }
      DrawMarker(t.game, 2 + pick(3), ox, oy);
    }
    const std::vector<PassingSquare> framed = FindPassingSquares(screen, fx, fy, mx, my, 1, spun);

    std::vector<PassingSquare> accepted;
    screen.CopyPage(0, 1);  // to come back to after each try
    for (int j = 0; j < kBoardRows; ++j) {
      for (int i = 0; i < kBoardColumns; ++i) {
        const int16_t x = CellCentreX(i), y = CellCentreY(j);
        const bool under_marker = x == mx && y == my;
        if ((x == fx && y == fy) || (x == ox && y == oy) || ColourUnderMarker(screen, x, y) != spun)
          continue;
        if (screen.GetPixel(x, y) < kFirstBoardColour && !under_marker) continue;
        RepaintSquare(t.game, fx, fy);
        if (!under_marker) RepaintSquare(t.game, mx, my);
        DrawMarker(t.game, 1, x, y);
        WalkMemory memory;
        std::string message;
        int16_t distance = 100, tx = x, ty = y;
        ClosestSquare(screen, memory, distance, 1, fx, fy, tx, ty, message);
        const int16_t measured = distance;
        ClosestSquare(screen, memory, distance, spun, fx, fy, tx, ty, message);
        if (message.empty()) accepted.push_back({x, y, measured});
        screen.CopyPage(1, 0);
      }
    }
    EXPECT_EQ(framed, accepted) << "board " << board;
  }
}

TEST_F(AssistTest, TheHintAgreesWithTheCheckOnTheWholeBoardWithTheMarkerAnywhere) {
  ExpectTheHintAgreesWithTheCheck(*this, 28, false);
}

TEST_F(AssistTest, TheHintAgreesWithTheCheckWithAnotherPlayersMarkerOnTheBoard) {
  ExpectTheHintAgreesWithTheCheck(*this, 2828, true);
}

TEST_F(AssistTest, SymbolsAreAThirdOfASquareWideAndASurpriseRingFramesTheSymbol) {
  Square(0, 0, 9);
  Square(1, 0, 9);
  screen().Ellipse(CellCentreX(1), CellCentreY(0), 5, 0);  // the setup's surprise mark
  hm.machine.overlay().SetAid(Aid::kSymbols, true);
  const std::vector<OverlayMark> marks = Shown();
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].shape, MarkShape::kCircle);
  EXPECT_GE(marks[0].w * 3, kCellWidth);
  EXPECT_EQ(marks[1].shape, MarkShape::kRing) << "a frame around the symbol, not beside it";
  EXPECT_EQ(marks[1].x, CellCentreX(1));
  EXPECT_GT(marks[1].w, marks[2].w + 8);
  EXPECT_EQ(marks[2].x, CellCentreX(1)) << "the symbol covers the little ring";
}

TEST_F(AssistTest, AidsOffShowNothing) {
  Square(0, 0, 9);
  MoveFrom(0, 0, 1, 9);
  ShowMoveHint(game);
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace tob::game
