#include "game/closest_square.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

#include "game/board_geometry.h"
#include "game/game.h"
#include "platform/screen/ega.h"

namespace tob::game {
namespace {

constexpr int kLevels = 25;
constexpr int kVisitedCapacity = 200;
constexpr int kStartDeadEnds = 5;  // more than this many at the start square end the walk
constexpr int kSlideLimit = 6;     // a slide past this count finishes its level
// Before the visited list is full every probe is bounded by the cells it records, and a walk
// takes some hundreds of them; this only stops the walk that wanders unrecorded cells forever.
constexpr long kMaxProbes = 100000;

// Directions 1 up, 2 right, 3 down, 4 left (index 0 unused), in cells.
constexpr std::array<int, 5> kStepI = {0, 0, 1, 0, -1};
constexpr std::array<int, 5> kStepJ = {0, -1, 0, 1, 0};

int NextDirection(int d) { return d == 4 ? 1 : d + 1; }
int ReverseDirection(int d) { return d - 2 < 1 ? d + 2 : d - 2; }
bool BeyondBoard(int x, int y) { return x > kRightEdge || y > kWalkBottomEdge; }

// The walk moves whole cells from its start, so its positions are kept as cells from there.
struct Level {
  int i = 0, j = 0;  // cells right of and below the start
  int entry = 0;     // direction the walk arrived in
  int current = 0;   // direction probed next
  int count = 0;     // steps from the start
};

// The cells the walk has recorded, as cells from its start; once it holds kVisitedCapacity,
// nothing more is recorded. Membership is a bit per cell; the walk never leaves the page by
// more than a cell, far inside the bits' span, and a cell beyond it would be kept in a list.
class VisitedList {
 public:
  void Add(int i, int j) {
    if (size_ >= kVisitedCapacity) return;
    ++size_;
    if (InSpan(i, j)) {
      seen_.set(Bit(i, j));
    } else {
      far_[far_size_++] = {i, j};
    }
  }
  bool Contains(int i, int j) const {
    if (InSpan(i, j)) return seen_.test(Bit(i, j));
    for (int k = 0; k < far_size_; ++k) {
      if (far_[k].i == i && far_[k].j == j) return true;
    }
    return false;
  }

 private:
  static constexpr int kSpan = 64;  // cells -32..31 from the start on each axis
  static bool InSpan(int i, int j) {
    return i >= -kSpan / 2 && i < kSpan / 2 && j >= -kSpan / 2 && j < kSpan / 2;
  }
  static std::size_t Bit(int i, int j) {
    return static_cast<std::size_t>((j + kSpan / 2) * kSpan + i + kSpan / 2);
  }
  struct Cell {
    int i, j;
  };
  std::bitset<kSpan * kSpan> seen_;
  std::array<Cell, kVisitedCapacity> far_;  // written before it is read
  int far_size_ = 0;
  int size_ = 0;
};

enum class Mode { kMeasure, kFind, kCheck };

// Find mode's square of the colour met at count n from (fromX, fromY): the best so far when
// nearer, and on a tie only while the tie may still move it (a tie may not pull the marker
// further out on its own side of the goal, and the goal, once best, stays best).
void KeepBest(WalkMemory& memory, int16_t& distance, int fromX, int fromY, int x, int y, int n) {
  if (distance > n) {
    memory.BestX = static_cast<int16_t>(x);
    memory.BestY = static_cast<int16_t>(y);
    distance = static_cast<int16_t>(n);
    memory.TieOpen = 1;
  } else if (distance == n) {
    if ((fromX > kGoalX && x > memory.BestX) || (fromX < kGoalX && x < memory.BestX) ||
        (fromY > kGoalY && y > memory.BestY) || (fromY < kGoalY && y < memory.BestY) ||
        IsGoal(memory.BestX, memory.BestY)) {
      memory.TieOpen = 0;
    }
    if (memory.TieOpen == 1) {
      memory.BestX = static_cast<int16_t>(x);
      memory.BestY = static_cast<int16_t>(y);
    }
  }
}

// The walk over whatever cell(i, j) reports, the colour at the centre of the cell i columns right
// of and j rows below the start: levels of a depth-first search, each a square
// reached and the directions tried from it, and the cells visited.
template <typename CellRead>
class Walker {
 public:
  Walker(const CellRead& cell, WalkMemory& memory, int16_t& distance, int16_t colour, int16_t fromX,
         int16_t fromY, Mode mode, std::string& message)
      : cell_(cell),
        memory_(memory),
        distance_(distance),
        message_(message),
        colour_(colour),
        from_x_(fromX),
        from_y_(fromY),
        mode_(mode) {
    levels_[1] = {0, 0, 1, 2, 0};
  }

  WalkEnd Run() {
    if (!StartIsWalkable()) return WalkEnd::kIsolated;
    for (long probes = 0; probes < kMaxProbes; ++probes) {
      if (!Probe()) return end_;
    }
    return WalkEnd::kStepLimit;
  }

 private:
  bool StartIsWalkable() const {
    bool walkable = false;
    for (int d = 1; d <= 4; ++d) walkable |= IsSquare(cell_(kStepI[d], kStepJ[d]));
    return walkable;
  }

  // The pixel position of a cell of the walk.
  int X(int i) const { return from_x_ + i * kCellWidth; }
  int Y(int j) const { return from_y_ + j * kCellHeight; }
  bool Beyond(int i, int j) const { return BeyondBoard(X(i), Y(j)); }

  bool Stop(WalkEnd end) {
    end_ = end;
    return false;
  }

  // One probe from the deepest level in its current direction; false when the walk ends.
  bool Probe() {
    Level& level = levels_[L_];
    const int d = level.current;
    const int pi = level.i + kStepI[d];
    const int pj = level.j + kStepJ[d];
    const int c = cell_(pi, pj);
    if (!IsSquare(c) || (L_ > 1 && d == ReverseDirection(level.entry))) {
      level.current = NextDirection(d);  // turn
    } else if (Beyond(pi, pj) || visited_.Contains(pi, pj)) {
      level.current = NextDirection(d);  // dead end
      if (L_ == 1 && ++dead_ends_ > kStartDeadEnds) return Stop(WalkEnd::kDeadEnds);
    } else {
      Branch(pi, pj, d);
      return true;
    }
    if (L_ > 1 && level.current == level.entry) return JudgeLevel(level);
    return true;
  }

  // A side branch: a new level one step further, recorded before it is explored. The deepest
  // level is replaced rather than stacked upon.
  void Branch(int i, int j, int d) {
    const int next = L_ < kLevels ? L_ + 1 : kLevels;
    levels_[next] = {i, j, d, NextDirection(d), levels_[next - 1].count + 1};
    visited_.Add(i, j);
    L_ = next;
  }

  // All three other directions of the level tried: its own square is judged. False when that
  // ends the walk.
  bool JudgeLevel(Level& level) {
    const int own = Beyond(level.i, level.j) ? 0 : cell_(level.i, level.j);
    if (!IsSquare(own)) {
      Leave();
    } else if (own != colour_) {
      if (!Slide(level)) Leave();
    } else {
      if (Found(X(level.i), Y(level.j), level.count)) return false;
      Leave();
    }
    return true;
  }

  // Slides the level on straight ahead to try the sides again from there; false when that
  // leaves the board or slides too far.
  bool Slide(Level& level) {
    ++level.count;
    level.i += kStepI[level.entry];
    level.j += kStepJ[level.entry];
    level.current = NextDirection(level.entry);
    if (Beyond(level.i, level.j) || level.count > kSlideLimit) return false;
    visited_.Add(level.i, level.j);
    return true;
  }

  // Back to the level before, which turns to its next direction.
  void Leave() {
    --L_;
    levels_[L_].current = NextDirection(levels_[L_].current);
  }

  // A square of the colour met at count n; true when, by mode, that ends the walk.
  bool Found(int x, int y, int n) {
    switch (mode_) {
      case Mode::kFind:
        KeepBest(memory_, distance_, from_x_, from_y_, x, y, n);
        return false;
      case Mode::kCheck:
        if (distance_ > n) {
          message_ = kNotClosestMessage;
          end_ = WalkEnd::kCheckFailed;
          return true;
        }
        return false;
      case Mode::kMeasure:
        distance_ = static_cast<int16_t>(n);
        if (distance_ < 8) {
          end_ = WalkEnd::kMeasured;
          return true;
        }
        return false;
    }
    return false;
  }

  const CellRead& cell_;
  WalkMemory& memory_;
  int16_t& distance_;
  std::string& message_;
  const int16_t colour_;
  const int from_x_, from_y_;
  const Mode mode_;
  std::array<Level, kLevels + 1> levels_{};
  int L_ = 1;  // the deepest level
  VisitedList visited_;
  int dead_ends_ = 0;
  WalkEnd end_ = WalkEnd::kIsolated;
};

// The walk in the mode its arguments give (see closest_square.h), and what it leaves behind.
template <typename CellRead>
WalkEnd Walk(const CellRead& cell, WalkMemory& memory, int16_t& distance, int16_t colour,
             int16_t fromX, int16_t fromY, int16_t& toX, int16_t& toY, std::string& message) {
  const Mode mode = colour <= 8 ? Mode::kMeasure : (toX == 0 ? Mode::kFind : Mode::kCheck);
  const WalkEnd end =
      Walker<CellRead>(cell, memory, distance, colour, fromX, fromY, mode, message).Run();
  if (toX == 0) {
    toX = memory.BestX;
    toY = memory.BestY;
  }
  if (distance == 0 || distance > 10) distance = 9;
  return end;
}

// The colour at the centre of every cell a walk from one start can read, taken from a page once
// for all the walks of a search: each cell on the page, and the ring of cells around it (which
// read -1 there, as anywhere off the page). A cell the table does not hold is read from the page,
// so every read gives what the page gives.
class CellColours {
 public:
  CellColours(const Screen& screen, int page, int fromX, int fromY)
      : screen_(screen),
        page_(page),
        from_x_(fromX),
        from_y_(fromY),
        // The first column and row: those of the cell centres nearest the page off its left and
        // top edges (whole numbers of cells from the start).
        i0_((Below(fromX, kCellWidth) - fromX) / kCellWidth),
        j0_((Below(fromY, kCellHeight) - fromY) / kCellHeight) {
    for (int j = 0; j < kRows; ++j) {
      for (int i = 0; i < kColumns; ++i) {
        colours_[j * kColumns + i] =
            static_cast<int8_t>(screen.GetPixelOnPage(page, X(i0_ + i), Y(j0_ + j)));
      }
    }
  }

  // The colour at the centre of the cell i columns right of and j rows below the start.
  int operator()(int i, int j) const {
    const int index = Index(i, j);
    return index >= 0 ? colours_[index] : screen_.GetPixelOnPage(page_, X(i), Y(j));
  }

  // The cell i, j reads as colour from now on; false, changing nothing, when the table does not
  // hold it.
  bool Set(int i, int j, int colour) {
    const int index = Index(i, j);
    if (index < 0) return false;
    colours_[index] = static_cast<int8_t>(colour);
    return true;
  }

  int X(int i) const { return from_x_ + i * kCellWidth; }
  int Y(int j) const { return from_y_ + j * kCellHeight; }

 private:
  // From a centre at or left of -1 to one at or right of the page's width (and height).
  static constexpr int kColumns = (kScreenWidth + kCellWidth) / kCellWidth + 2;
  static constexpr int kRows = (kScreenHeight + kCellHeight) / kCellHeight + 2;

  // The largest v - k * step below 0 (k a whole number of either sign).
  static int Below(int v, int step) { return ((v % step) + step) % step - step; }

  // The table's index of cell i, j, or -1.
  int Index(int i, int j) const {
    const int column = i - i0_, row = j - j0_;
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return -1;
    return row * kColumns + column;
  }

  const Screen& screen_;
  int page_;
  int from_x_, from_y_;
  int i0_, j0_;
  std::array<int8_t, kColumns * kRows> colours_{};
};

// A pixel that reads as another colour than the page shows, as cells from the walk's start.
struct CellColour {
  int i, j;
  int colour;
};

// The shown page as a walk from the search's start reads it (the table's start), with a few
// cell centres reading as they will once the marker has moved. The changed positions are distinct,
// so the order they are changed in does not matter; one that is no cell centre of the walk is never
// read by it.
struct PictureWithMove {
  CellColours cells;                    // the page's, with the changes the table holds
  std::array<CellColour, 3> elsewhere;  // changes at cells the table does not hold
  int count = 0;
  void Change(int x, int y, int colour) {
    const int dx = x - cells.X(0), dy = y - cells.Y(0);
    if (dx % kCellWidth != 0 || dy % kCellHeight != 0) return;
    const int i = dx / kCellWidth, j = dy / kCellHeight;
    if (!cells.Set(i, j, colour)) elsewhere[count++] = {i, j, colour};
  }
  int operator()(int i, int j) const {
    for (int k = 0; k < count; ++k) {
      if (elsewhere[k].i == i && elsewhere[k].j == j) return elsewhere[k].colour;
    }
    return cells(i, j);
  }
};

}  // namespace

WalkEnd ClosestSquare(const Screen& screen, WalkMemory& memory, int16_t& distance, int16_t colour,
                      int16_t fromX, int16_t fromY, int16_t& toX, int16_t& toY,
                      std::string& message) {
  const int page = screen.shown_page();
  auto cell = [&screen, page, fromX, fromY](int i, int j) {
    return screen.GetPixelOnPage(page, fromX + i * kCellWidth, fromY + j * kCellHeight);
  };
  return Walk(cell, memory, distance, colour, fromX, fromY, toX, toY, message);
}

std::vector<PassingSquare> FindPassingSquares(const Screen& screen, int16_t fromX, int16_t fromY,
                                              int16_t markerX, int16_t markerY,
                                              int16_t markerColour, int16_t spunColour) {
  const int page = screen.shown_page();
  std::vector<PassingSquare> passing;
  const auto shown = [&screen, page](int px, int py) {
    return screen.GetPixelOnPage(page, px, py);
  };
  // Every candidate's walks read the same page but for the cells of its move.
  const CellColours page_cells(screen, page, fromX, fromY);
  for (int j = 0; j < kBoardRows; ++j) {
    for (int i = 0; i < kBoardColumns; ++i) {
      const int16_t x = CellCentreX(i);
      const int16_t y = CellCentreY(j);
      if (x == fromX && y == fromY) continue;
      // Only a free square of the spun colour can pass the checks before the walks.
      if (ColourUnderMarker(shown, x, y) != spunColour) continue;
      const int centre = shown(x, y);
      const bool under_marker = x == markerX && y == markerY;
      if (centre < kFirstBoardColour && !under_marker) continue;

      PictureWithMove picture{page_cells, {}, 0};
      picture.Change(fromX, fromY, OwnColour(shown, fromX, fromY));
      if (!under_marker && (markerX != fromX || markerY != fromY)) {
        picture.Change(markerX, markerY, OwnColour(shown, markerX, markerY));
      }
      picture.Change(x, y, markerColour);

      WalkMemory unused;
      std::string message;
      int16_t measured = 100, tx = x, ty = y;
      Walk(picture, unused, measured, markerColour, fromX, fromY, tx, ty, message);
      int16_t checked = measured;
      Walk(picture, unused, checked, spunColour, fromX, fromY, tx, ty, message);
      if (message.empty()) passing.push_back({x, y, measured});
    }
  }
  return passing;
}

bool FindPassingSquare(const Screen& screen, int16_t fromX, int16_t fromY, int16_t markerX,
                       int16_t markerY, int16_t markerColour, int16_t spunColour, int16_t& toX,
                       int16_t& toY, int16_t& distance) {
  const std::vector<PassingSquare> passing =
      FindPassingSquares(screen, fromX, fromY, markerX, markerY, markerColour, spunColour);
  if (passing.empty()) return false;
  // The smallest count, the first in reading order among equals.
  const PassingSquare* best = &passing.front();
  for (const PassingSquare& q : passing) {
    if (q.distance < best->distance) best = &q;
  }
  toX = best->x;
  toY = best->y;
  distance = best->distance;
  return true;
}

WalkEnd ClosestSquare(Game& game, int16_t& distance, int16_t colour, int16_t fromX, int16_t fromY,
                      int16_t& toX, int16_t& toY) {
  return ClosestSquare(game.machine.screen(), game.state.turn.walk, distance, colour, fromX, fromY,
                       toX, toY, game.util.shared.Message);
}

}  // namespace tob::game
