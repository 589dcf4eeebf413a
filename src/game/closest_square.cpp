#include "game/closest_square.h"

#include <array>

#include "game/board_geometry.h"
#include "game/game.h"

namespace tob::game {
namespace {

constexpr int kLevels = 25;
constexpr int kVisitedCapacity = 200;
constexpr int kStartDeadEnds = 5;  // more than this many at the start square end the walk
constexpr int kSlideLimit = 6;     // a slide past this count finishes its level
// Before the visited list is full every probe is bounded by the cells it records, and a walk
// takes some hundreds of them; this only stops the walk that wanders unrecorded cells forever.
constexpr long kMaxProbes = 100000;

// Directions 1 up, 2 right, 3 down, 4 left (index 0 unused).
constexpr std::array<int, 5> kStepX = {0, 0, 40, 0, -40};
constexpr std::array<int, 5> kStepY = {0, -31, 0, 31, 0};

int NextDirection(int d) { return d == 4 ? 1 : d + 1; }
int ReverseDirection(int d) { return d - 2 < 1 ? d + 2 : d - 2; }
bool BeyondBoard(int x, int y) { return x > kRightEdge || y > kWalkBottomEdge; }

struct Level {
  int x = 0, y = 0;
  int entry = 0;    // direction the walk arrived in
  int current = 0;  // direction probed next
  int count = 0;    // steps from the start
};

// Cells recorded in the order the walk records them; once full, nothing more is recorded.
// Every position the walk reaches lies a whole number of cells from the start, so membership is
// kept as a bit per cell offset as well, which spares a search of the list at every probe.
class VisitedList {
 public:
  VisitedList(int from_x, int from_y) : from_x_(from_x), from_y_(from_y) {}

  void Add(int x, int y) {
    if (size_ >= kVisitedCapacity) return;
    cells_[size_++] = {x, y};
    int bit = 0;
    if (Offset(x, y, bit)) seen_[static_cast<std::size_t>(bit)] = true;
  }
  bool Contains(int x, int y) const {
    int bit = 0;
    if (Offset(x, y, bit)) return seen_[static_cast<std::size_t>(bit)];
    for (int i = 0; i < size_; ++i) {
      if (cells_[i].x == x && cells_[i].y == y) return true;
    }
    return false;
  }

 private:
  static constexpr int kSpan = 64;  // cell offsets -32..31 on each axis
  bool Offset(int x, int y, int& bit) const {
    const int dx = x - from_x_, dy = y - from_y_;
    if (dx % 40 != 0 || dy % 31 != 0) return false;
    const int i = dx / 40 + kSpan / 2, j = dy / 31 + kSpan / 2;
    if (i < 0 || i >= kSpan || j < 0 || j >= kSpan) return false;
    bit = j * kSpan + i;
    return true;
  }
  struct Cell {
    int x, y;
  };
  int from_x_, from_y_;
  std::array<Cell, kVisitedCapacity> cells_{};
  std::array<bool, kSpan * kSpan> seen_{};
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

// The walk over whatever pixel(x, y) reports: levels of a depth-first search, each a square
// reached and the directions tried from it, and the cells visited.
template <typename PixelRead>
class Walker {
 public:
  Walker(const PixelRead& pixel, WalkMemory& memory, int16_t& distance, int16_t colour,
         int16_t fromX, int16_t fromY, Mode mode, std::string& message)
      : pixel_(pixel),
        memory_(memory),
        distance_(distance),
        message_(message),
        colour_(colour),
        from_x_(fromX),
        from_y_(fromY),
        mode_(mode),
        visited_(fromX, fromY) {
    levels_[1] = {fromX, fromY, 1, 2, 0};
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
    for (int d = 1; d <= 4; ++d)
      walkable |= IsSquare(pixel_(from_x_ + kStepX[d], from_y_ + kStepY[d]));
    return walkable;
  }

  bool Stop(WalkEnd end) {
    end_ = end;
    return false;
  }

  // One probe from the deepest level in its current direction; false when the walk ends.
  bool Probe() {
    Level& level = levels_[L_];
    const int d = level.current;
    const int px = level.x + kStepX[d];
    const int py = level.y + kStepY[d];
    const int c = pixel_(px, py);
    if (!IsSquare(c) || (L_ > 1 && d == ReverseDirection(level.entry))) {
      level.current = NextDirection(d);  // turn
    } else if (BeyondBoard(px, py) || visited_.Contains(px, py)) {
      level.current = NextDirection(d);  // dead end
      if (L_ == 1 && ++dead_ends_ > kStartDeadEnds) return Stop(WalkEnd::kDeadEnds);
    } else {
      Branch(px, py, d);
      return true;
    }
    if (L_ > 1 && level.current == level.entry) return JudgeLevel(level);
    return true;
  }

  // A side branch: a new level one step further, recorded before it is explored. The deepest
  // level is replaced rather than stacked upon.
  void Branch(int x, int y, int d) {
    const int next = L_ < kLevels ? L_ + 1 : kLevels;
    levels_[next] = {x, y, d, NextDirection(d), levels_[next - 1].count + 1};
    visited_.Add(x, y);
    L_ = next;
  }

  // All three other directions of the level tried: its own square is judged. False when that
  // ends the walk.
  bool JudgeLevel(Level& level) {
    const int own = BeyondBoard(level.x, level.y) ? 0 : pixel_(level.x, level.y);
    if (!IsSquare(own)) {
      Leave();
    } else if (own != colour_) {
      if (!Slide(level)) Leave();
    } else {
      if (Found(level.x, level.y, level.count)) return false;
      Leave();
    }
    return true;
  }

  // Slides the level on straight ahead to try the sides again from there; false when that
  // leaves the board or slides too far.
  bool Slide(Level& level) {
    ++level.count;
    level.x += kStepX[level.entry];
    level.y += kStepY[level.entry];
    level.current = NextDirection(level.entry);
    if (BeyondBoard(level.x, level.y) || level.count > kSlideLimit) return false;
    visited_.Add(level.x, level.y);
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

  const PixelRead& pixel_;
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
template <typename PixelRead>
WalkEnd Walk(const PixelRead& pixel, WalkMemory& memory, int16_t& distance, int16_t colour,
             int16_t fromX, int16_t fromY, int16_t& toX, int16_t& toY, std::string& message) {
  const Mode mode = colour <= 8 ? Mode::kMeasure : (toX == 0 ? Mode::kFind : Mode::kCheck);
  const WalkEnd end =
      Walker<PixelRead>(pixel, memory, distance, colour, fromX, fromY, mode, message).Run();
  if (toX == 0) {
    toX = memory.BestX;
    toY = memory.BestY;
  }
  if (distance == 0 || distance > 10) distance = 9;
  return end;
}

// A cell centre that reads as another colour than the screen shows.
struct CellColour {
  int x, y;
  int colour;
};

// The shown page, with a few cell centres reading as they will once the marker has moved.
struct PictureWithMove {
  const Screen& screen;
  int page;
  std::array<CellColour, 3> changed;
  int count;
  int operator()(int x, int y) const {
    for (int i = 0; i < count; ++i) {
      if (changed[i].x == x && changed[i].y == y) return changed[i].colour;
    }
    return screen.GetPixelOnPage(page, x, y);
  }
};

}  // namespace

WalkEnd ClosestSquare(const Screen& screen, WalkMemory& memory, int16_t& distance, int16_t colour,
                      int16_t fromX, int16_t fromY, int16_t& toX, int16_t& toY,
                      std::string& message) {
  const int page = screen.shown_page();
  auto pixel = [&screen, page](int x, int y) { return screen.GetPixelOnPage(page, x, y); };
  return Walk(pixel, memory, distance, colour, fromX, fromY, toX, toY, message);
}

std::vector<PassingSquare> FindPassingSquares(const Screen& screen, int16_t fromX, int16_t fromY,
                                              int16_t markerX, int16_t markerY,
                                              int16_t markerColour, int16_t spunColour) {
  const int page = screen.shown_page();
  std::vector<PassingSquare> passing;
  const auto shown = [&screen, page](int px, int py) {
    return screen.GetPixelOnPage(page, px, py);
  };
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

      PictureWithMove picture{screen, page, {}, 0};
      picture.changed[picture.count++] = {fromX, fromY, OwnColour(shown, fromX, fromY)};
      if (!under_marker && (markerX != fromX || markerY != fromY)) {
        picture.changed[picture.count++] = {markerX, markerY, OwnColour(shown, markerX, markerY)};
      }
      picture.changed[picture.count++] = {x, y, markerColour};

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
