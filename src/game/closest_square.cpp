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

// The walk over whatever pixel(x, y) reports.
template <typename PixelRead>
WalkEnd Walk(const PixelRead& pixel, WalkMemory& memory, int16_t& distance, int16_t colour,
             int16_t fromX, int16_t fromY, int16_t& toX, int16_t& toY, std::string& message) {
  const Mode mode = colour <= 8 ? Mode::kMeasure : (toX == 0 ? Mode::kFind : Mode::kCheck);

  std::array<Level, kLevels + 1> levels{};
  VisitedList visited(fromX, fromY);
  int dead_ends = 0;
  levels[1] = {fromX, fromY, 1, 2, 0};
  int L = 1;

  WalkEnd end = WalkEnd::kIsolated;
  bool walkable = false;
  for (int d = 1; d <= 4; ++d) walkable |= IsSquare(pixel(fromX + kStepX[d], fromY + kStepY[d]));

  // A find, by mode; true when it ends the walk.
  auto judge_find = [&](int x, int y, int n) {
    switch (mode) {
      case Mode::kFind:
        if (distance > n) {
          memory.BestX = static_cast<int16_t>(x);
          memory.BestY = static_cast<int16_t>(y);
          distance = static_cast<int16_t>(n);
          memory.TieOpen = 1;
        } else if (distance == n) {
          // A tie may not pull the marker further out on its own side of the goal, and the
          // goal, once best, stays best.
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
        return false;
      case Mode::kCheck:
        if (distance > n) {
          message = kNotClosestMessage;
          end = WalkEnd::kCheckFailed;
          return true;
        }
        return false;
      case Mode::kMeasure:
        distance = static_cast<int16_t>(n);
        if (distance < 8) {
          end = WalkEnd::kMeasured;
          return true;
        }
        return false;
    }
    return false;
  };

  // The walk leaves this loop by its breaks; walkable only keeps an isolated start out of it.
  for (long probes = 0; walkable; ++probes) {  // NOLINT(bugprone-infinite-loop)
    if (probes >= kMaxProbes) {
      end = WalkEnd::kStepLimit;
      break;
    }
    Level& level = levels[L];
    const int d = level.current;
    const int px = level.x + kStepX[d];
    const int py = level.y + kStepY[d];
    const int c = pixel(px, py);
    if (!IsSquare(c) || (L > 1 && d == ReverseDirection(level.entry))) {
      level.current = NextDirection(d);  // turn
    } else if (BeyondBoard(px, py) || visited.Contains(px, py)) {
      level.current = NextDirection(d);  // dead end
      if (L == 1 && ++dead_ends > kStartDeadEnds) {
        end = WalkEnd::kDeadEnds;
        break;
      }
    } else {
      // A side branch: a new level one step further, recorded before it is explored. The
      // deepest level is replaced rather than stacked upon.
      const int next = L < kLevels ? L + 1 : kLevels;
      levels[next] = {px, py, d, NextDirection(d), levels[next - 1].count + 1};
      visited.Add(px, py);
      L = next;
      continue;
    }

    // All three other directions tried: judge the level's own square.
    bool finished = false;
    if (L > 1 && level.current == level.entry) {
      const int own = BeyondBoard(level.x, level.y) ? 0 : pixel(level.x, level.y);
      if (!IsSquare(own)) {
        finished = true;
      } else if (own != colour) {
        // Slide on straight ahead and try the sides again from there.
        ++level.count;
        level.x += kStepX[level.entry];
        level.y += kStepY[level.entry];
        level.current = NextDirection(level.entry);
        if (BeyondBoard(level.x, level.y) || level.count > kSlideLimit) {
          finished = true;
        } else {
          visited.Add(level.x, level.y);
        }
      } else {
        if (judge_find(level.x, level.y, level.count)) break;
        finished = true;
      }
    }
    if (finished) {
      --L;
      levels[L].current = NextDirection(levels[L].current);
    }
  }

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
