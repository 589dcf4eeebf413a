#pragma once
// The board's rules that are plain geometry and colour numbers: where the cells are, which
// attributes are squares and board colours, and the pixels the rules read on a square. Every
// game step, tool and test rig asks these instead of writing the numbers out again.
#include <array>
#include <cstdint>

namespace tob::game {

// Colour attributes with a role in the rules.
inline constexpr int kBoardBackground = 2;
inline constexpr int kSquareBorder = 7;
inline constexpr int kMarkerOutline = 15;
inline constexpr int kFirstBoardColour = 9;  // GREEN
inline constexpr int kLastBoardColour = 14;  // YELLOW

// The board colour a marker colour is named after (1 green, 3 purple, 4 blue, 5 red); 0 else.
constexpr int BoardColourOfMarker(int marker) {
  switch (marker) {
    case 1:
      return 9;
    case 3:
      return 11;
    case 4:
      return 10;
    case 5:
      return 12;
    default:
      return 0;
  }
}
inline constexpr int kGoalX = 265;
inline constexpr int kGoalY = 174;
inline constexpr int kGoalColour = 13;

// A grid of 13 x 10 cells of 40 x 31 pixels; a position is always the centre of its cell.
inline constexpr int kBoardColumns = 13;
inline constexpr int kBoardRows = 10;
inline constexpr int kCellWidth = 40;
inline constexpr int kCellHeight = 31;
inline constexpr int16_t CellCentreX(int column) {
  return static_cast<int16_t>(25 + kCellWidth * column);
}
inline constexpr int16_t CellCentreY(int row) {
  return static_cast<int16_t>(19 + kCellHeight * row);
}
// The cell centre of any pixel position.
inline constexpr int16_t SnapToCellX(int px) {
  return static_cast<int16_t>((px / kCellWidth) * kCellWidth + 25);
}
inline constexpr int16_t SnapToCellY(int py) {
  return static_cast<int16_t>((py / kCellHeight) * kCellHeight + 19);
}

// Nothing lies right of the last column's centre. Below the board, the walk and the cursor step
// draw the line at different places: the walk's slide may run on to the cell under the last row
// before it stops, the cursor never leaves the last row.
inline constexpr int kRightEdge = CellCentreX(kBoardColumns - 1);  // 505
inline constexpr int kWalkBottomEdge = 319;
inline constexpr int kStepBottomEdge = 300;

// A cell whose centre is attribute 0 or 2 (or a read off the screen, -1) is not playable.
inline constexpr bool IsSquare(int attribute) {
  return attribute >= 1 && attribute != kBoardBackground;
}
inline constexpr bool IsBoardColour(int attribute) {
  return attribute >= kFirstBoardColour && attribute <= kLastBoardColour;
}
inline constexpr bool IsGoal(int x, int y) { return x == kGoalX && y == kGoalY; }

// The pixels read on a square whose centre may be covered by a marker.
struct Probe {
  int dx, dy;
};
// Beside a marker: the colour a move onto the square is judged by.
inline constexpr Probe kUnderMarkerProbe{-15, 0};
// Inside the cell, outside a marker's rim: the colour a square gets back when a marker leaves.
inline constexpr Probe kOwnColourProbe{-14, 13};

// pixel(x, y) is any reader of the board picture: a page of the screen, or a picture with a move
// already made.
template <typename PixelRead>
int ColourUnderMarker(const PixelRead& pixel, int x, int y) {
  return pixel(x + kUnderMarkerProbe.dx, y + kUnderMarkerProbe.dy);
}
// The goal's own colour is fixed: its probe pixel lies on the castle's picture.
template <typename PixelRead>
int OwnColour(const PixelRead& pixel, int x, int y) {
  if (IsGoal(x, y)) return kGoalColour;
  return pixel(x + kOwnColourProbe.dx, y + kOwnColourProbe.dy);
}

struct CornerPlace {
  int16_t x, y;
};
// Corners 1..4 (index 0 unused).
inline constexpr std::array<CornerPlace, 5> kCorners = {
    CornerPlace{0, 0},
    {CellCentreX(0), CellCentreY(0)},
    {CellCentreX(kBoardColumns - 1), CellCentreY(0)},
    {CellCentreX(kBoardColumns - 1), CellCentreY(kBoardRows - 1)},
    {CellCentreX(0), CellCentreY(kBoardRows - 1)}};

}  // namespace tob::game
