// The shipped drawing file is part of the rules: the game has no table of squares and reads
// every answer back from the plotted board. These tests plot data/TOBERICK.DWG headless, as the
// game does, and read the pixels the rules depend on.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "artplot/drawing_library.h"
#include "artplot/plotter.h"
#include "game/board_geometry.h"
#include "hosts/headless/headless_host.h"

namespace tob::artplot {
namespace {

constexpr int kCols = game::kBoardColumns, kRows = game::kBoardRows;
constexpr int kSpare = 3;  // a marker colour: never part of a square or of the window

int CentreX(int i) { return game::CellCentreX(i); }
int CentreY(int j) { return game::CellCentreY(j); }

// The file is read once, exactly as the game's start-up reads it.
struct ShippedFile {
  ShippedFile() {
    std::filesystem::path dir = std::filesystem::path(TOBERICK_SOURCE_DIR) / "data";
    MachineOptions options = headless::HeadlessOptions();
    options.folder = dir;
    headless::HeadlessMachine headless(options);
    FieldReader reader(headless.machine.files(), "TOBERICK.DWG");
    entries = ReadWholeDrawingFile(reader, defaults);
  }
  std::vector<LoadedEntry> entries;
  DrawingDefaults defaults;
};

const ShippedFile& Shipped() {
  static const ShippedFile file;
  return file;
}

class ShippedDrawing : public ::testing::Test {
 protected:
  ShippedDrawing() {
    screen().SetGraphicsMode(0, 0);
    plotter.defaults = Shipped().defaults;
  }

  Screen& screen() { return headless.machine.screen(); }
  int At(int x, int y) { return screen().GetPixel(x, y); }

  // Plots entry n (1-based) from record 0 to its count on the drawn page.
  void PlotEntry(int n) {
    const LoadedEntry& entry = Shipped().entries.at(static_cast<std::size_t>(n - 1));
    int16_t first = 0;
    int16_t last = entry.header.count;
    int16_t error_code = 0;
    PlotDrawing(headless.machine, plotter, first, last, entry.records, error_code);
  }

  bool IsSquare(int i, int j) {
    if (i < 0 || j < 0 || i >= kCols || j >= kRows) return false;
    return game::IsSquare(At(CentreX(i), CentreY(j)));
  }

  // Keeps page 0 in page 1 so that an experiment on page 0 can be undone.
  void Save() { screen().CopyPage(0, 1); }
  void Restore() { screen().CopyPage(1, 0); }
  int Before(int x, int y) { return screen().GetPixelOnPage(1, x, y); }

  headless::HeadlessMachine headless;
  Plotter plotter;
};

TEST_F(ShippedDrawing, FileHoldsEveryEntryTheGameNeeds) {
  const auto& entries = Shipped().entries;
  ASSERT_EQ(entries.size(), 17u);
  // The board's sound field becomes the game's sound setting at start-up: sound on.
  EXPECT_EQ(entries[0].header.sound, 2.0f);
  std::set<int> slots;
  for (std::size_t k = 4; k < entries.size(); ++k) {
    const LoadedEntry& e = entries[k];
    SCOPED_TRACE(e.header.name);
    EXPECT_GE(e.header.count, 4) << "fewer than 4 records counts as a missing picture";
    EXPECT_LE(e.header.count, kPictureCapacity);
    EXPECT_GE(e.slot, 1);
    EXPECT_TRUE(slots.insert(e.slot).second) << "two pictures for slot " << e.slot;
  }
  EXPECT_EQ(slots.size(), 13u);
}

TEST_F(ShippedDrawing, EveryCellCentreIsASquareColourOrBackground) {
  PlotEntry(1);
  for (int j = 0; j < kRows; ++j) {
    for (int i = 0; i < kCols; ++i) {
      int c = At(CentreX(i), CentreY(j));
      EXPECT_TRUE((c >= 9 && c <= 14) || c == 0 || c == 2)
          << "cell " << i << "," << j << " centre reads " << c;
    }
  }
  for (auto [x, y] : {std::pair{25, 19}, {505, 19}, {505, 298}, {25, 298}}) {
    int c = At(x, y);
    EXPECT_TRUE(c >= 9 && c <= 14) << "start corner " << x << "," << y << " reads " << c;
  }
  EXPECT_EQ(At(265, 174), 13) << "the castle square";
}

// A square is its cell's whole interior in one board colour, walled in by 7: a fill from its
// centre bounded by 7 (what RepaintSquare does) must cover exactly that interior.
TEST_F(ShippedDrawing, EverySquareIsClosedByItsGreyBorder) {
  PlotEntry(1);
  Save();
  int squares = 0;
  for (int j = 0; j < kRows; ++j) {
    for (int i = 0; i < kCols; ++i) {
      if (!IsSquare(i, j)) continue;
      ++squares;
      SCOPED_TRACE("cell " + std::to_string(i) + "," + std::to_string(j));
      int x0 = 5 + 40 * i, y0 = 4 + 31 * j;  // the border's top left corner
      int colour = At(CentreX(i), CentreY(j));
      for (int y = y0 + 1; y < y0 + 31; ++y) {
        for (int x = x0 + 1; x < x0 + 40; ++x) {
          ASSERT_EQ(At(x, y), colour) << "drawn inside the square at " << x << "," << y;
        }
      }
      screen().FloodFill(CentreX(i), CentreY(j), kSpare, 7);
      int changed = 0;
      for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
          if (At(x, y) == Before(x, y)) continue;
          ++changed;
          ASSERT_TRUE(x > x0 && x < x0 + 40 && y > y0 && y < y0 + 31)
              << "the fill leaked to " << x << "," << y;
        }
      }
      EXPECT_EQ(changed, 39 * 30);
      Restore();
    }
  }
  EXPECT_GT(squares, 100);
}

// The walk over the board can only end when every square has a square beside it, and every
// colour should be close to every square for the spins to make sense.
TEST_F(ShippedDrawing, SquaresFormOneNetworkWithEveryColourNearby) {
  PlotEntry(1);
  const std::array<std::pair<int, int>, 4> steps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
  std::vector<std::pair<int, int>> squares;
  for (int j = 0; j < kRows; ++j) {
    for (int i = 0; i < kCols; ++i) {
      if (!IsSquare(i, j)) continue;
      squares.push_back({i, j});
      int neighbours = 0;
      for (auto [di, dj] : steps) neighbours += IsSquare(i + di, j + dj);
      EXPECT_GT(neighbours, 0) << "square " << i << "," << j << " stands alone";
    }
  }
  ASSERT_FALSE(squares.empty());
  for (auto [si, sj] : squares) {
    // Breadth-first distances from this square.
    std::array<std::array<int, kCols>, kRows> dist;
    for (auto& row : dist) row.fill(-1);
    std::vector<std::pair<int, int>> queue{{si, sj}};
    dist[sj][si] = 0;
    std::array<int, 16> nearest;
    nearest.fill(-1);
    for (std::size_t q = 0; q < queue.size(); ++q) {
      auto [i, j] = queue[q];
      int c = At(CentreX(i), CentreY(j));
      if (q > 0 && nearest[c] < 0) nearest[c] = dist[j][i];
      for (auto [di, dj] : steps) {
        int ni = i + di, nj = j + dj;
        if (IsSquare(ni, nj) && dist[nj][ni] < 0) {
          dist[nj][ni] = dist[j][i] + 1;
          queue.push_back({ni, nj});
        }
      }
    }
    ASSERT_EQ(queue.size(), squares.size()) << "square " << si << "," << sj << " is cut off";
    for (int c = 9; c <= 14; ++c) {
      EXPECT_TRUE(nearest[c] >= 1 && nearest[c] <= 4)
          << "colour " << c << " is " << nearest[c] << " steps from " << si << "," << sj;
    }
  }
}

// The game blanks a legend box by filling from its seed with 2 bounded by 2: the box must be
// one patch of its colour with nothing but background around it, on the board and on the title
// screen, where the setup blanks the colours the players take.
class LegendBoxes : public ShippedDrawing,
                    public ::testing::WithParamInterface<std::vector<int>> {};

TEST_P(LegendBoxes, StandAloneOnTheBackground) {
  for (int entry : GetParam()) PlotEntry(entry);
  Save();
  struct Box {
    int colour, x, y;
  };
  for (Box box : {Box{1, 558, 268}, Box{3, 602, 268}, Box{4, 602, 297}, Box{5, 558, 297}}) {
    SCOPED_TRACE("legend box of colour " + std::to_string(box.colour));
    ASSERT_EQ(At(box.x, box.y), box.colour);
    screen().FloodFill(box.x, box.y, 2, 2);
    int changed = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (At(x, y) == Before(x, y)) continue;
        ++changed;
        ASSERT_EQ(Before(x, y), box.colour) << "the blanking reached " << x << "," << y;
        ASSERT_TRUE(std::abs(x - box.x) < 22 && std::abs(y - box.y) < 14)
            << "the blanking reached " << x << "," << y;
      }
    }
    EXPECT_GT(changed, 200) << "too small to see";
    Restore();
  }
}

INSTANTIATE_TEST_SUITE_P(BoardAndTitle, LegendBoxes,
                         ::testing::Values(std::vector<int>{1}, std::vector<int>{1, 2, 3}));

TEST_F(ShippedDrawing, SpinnerCornerAndPromptRowsArePlainBackground) {
  PlotEntry(1);
  EXPECT_EQ(At(567, 10), 2);
  for (int y = 27; y <= 137; ++y) {
    for (int x = 562; x <= 612; ++x) ASSERT_EQ(At(x, y), 2) << "spinner area " << x << "," << y;
  }
  for (int y = 322; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x)
      ASSERT_EQ(At(x, y), 2) << "prompt rows " << x << "," << y;
  }
}

// Entries 2 and 4 make the surprise window; a missing picture is replaced by a fill from
// (200, 174) bounded by 15, and the message lines are drawn on the window's ground.
TEST_F(ShippedDrawing, SurpriseWindowIsClosedAndItsGroundKeepsTextReadable) {
  PlotEntry(1);
  PlotEntry(2);
  PlotEntry(4);
  for (int y : {78, 222}) {
    int ground = At(108, y);
    EXPECT_NE(ground, 2);
    EXPECT_NE(ground, 15);
    for (int yy = y; yy < y + 20; ++yy) {
      for (int x = 108; x < 520; ++x) {
        ASSERT_EQ(At(x, yy), ground) << "something under the text line at " << x << "," << yy;
      }
    }
  }
  Save();
  screen().FloodFill(200, 174, 13, 15);
  int filled = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (At(x, y) == Before(x, y)) continue;
      ++filled;
      ASSERT_TRUE(x >= 90 && x <= 534 && y >= 62 && y <= 260) << "fill leaked to " << x << "," << y;
    }
  }
  EXPECT_GT(filled, 400 * 180);
}

// A picture is plotted between the two text lines and must not spill onto them, the frame or the
// board; the title art must leave the version line's row and the prompt rows alone.
TEST_F(ShippedDrawing, OverlaysKeepToTheirPlaces) {
  PlotEntry(1);
  PlotEntry(2);
  Save();
  PlotEntry(3);
  for (int y = 0; y < kScreenHeight; ++y) {
    if (!(y >= 126 && y <= 139) && y < 322) continue;
    for (int x = 32; x < kScreenWidth; ++x) {
      ASSERT_EQ(At(x, y), Before(x, y))
          << "title art on the version line or the prompts at " << x << "," << y;
    }
  }
  Restore();
  PlotEntry(4);
  Save();
  for (std::size_t n = 5; n <= Shipped().entries.size(); ++n) {
    SCOPED_TRACE(Shipped().entries[n - 1].header.name);
    PlotEntry(static_cast<int>(n));
    int changed = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (At(x, y) == Before(x, y)) continue;
        ++changed;
        ASSERT_TRUE(x >= 96 && x <= 528 && y >= 99 && y <= 219) << "picture at " << x << "," << y;
      }
    }
    EXPECT_GT(changed, 1000) << "hardly a picture";
    Restore();
  }
}

}  // namespace
}  // namespace tob::artplot
