#include "game/board.h"

#include <stdexcept>

#include "artplot/plotter.h"
#include "game/game.h"
#include "platform/random.h"

namespace tob::game {
namespace {

// A healthy board yields a square within a handful of draws; a damaged picture with no
// squares at all must end with an error instead of spinning for ever.
constexpr int kMaxDraws = 200000;

int ShownPixel(Game& game, int x, int y) {
  Screen& screen = game.machine.screen();
  return screen.GetPixelOnPage(screen.shown_page(), x, y);
}

// Draws until a uniform draw scaled by `scale` rounds into [low, high].
int DrawInRange(Random& random, double scale, int low, int high) {
  int value = low - 1;
  while (value < low || value > high) value = RoundHalfEven(random.Next() * scale);
  return value;
}

}  // namespace

const char* BoardColourName(int colour) {
  static constexpr const char* kNames[] = {"GREEN", "BLUE", "PURPLE", "RED", "ORANGE", "YELLOW"};
  if (colour < kFirstBoardColour || colour > kLastBoardColour) return "";
  return kNames[colour - kFirstBoardColour];
}

void ColourNameLookup(Game& game) {
  GameState& s = game.state;
  while (s.ColourCode < kFirstBoardColour || s.ColourCode > kLastBoardColour) {
    s.ColourCode = static_cast<int16_t>(RoundHalfEven(game.machine.random().Next() * 20.0));
  }
  s.ColourName = BoardColourName(s.ColourCode);
}

PickedSquare PickRandomSquare(Game& game) {
  Random& random = game.machine.random();
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    // x in 10..500 and y in 10..300 before snapping, as the board's cells lie there.
    int x = DrawInRange(random, 600.0, 10, 500);
    int y = DrawInRange(random, 400.0, 10, 300);
    PickedSquare picked{SnapToCellX(x), SnapToCellY(y), 0};
    picked.colour = ShownPixel(game, picked.x, picked.y);
    if (IsGoal(picked.x, picked.y)) picked.colour = 0;
    if (IsSquare(picked.colour)) return picked;
  }
  throw std::runtime_error("the board picture has no playable square");
}

int16_t FindPlayerByColour(const GameState& state, int colour) {
  for (int16_t slot = 1; slot <= 4; ++slot) {
    if (state.players[slot].MarkerColour == colour) return slot;
  }
  return 5;
}

void DrawMarker(Game& game, int colour, int x, int y) {
  constexpr double kRadius = 13;
  constexpr double kAspect = 0.7666667;
  Screen& screen = game.machine.screen();
  // Four outlines one pixel apart thicken the rim so the fill cannot leak through it.
  screen.Ellipse(x - 1, y - 1, kRadius, kMarkerOutline, kAspect);
  screen.Ellipse(x - 1, y, kRadius, kMarkerOutline, kAspect);
  screen.Ellipse(x, y - 1, kRadius, kMarkerOutline, kAspect);
  screen.Ellipse(x, y, kRadius, kMarkerOutline, kAspect);
  screen.FloodFill(x, y, colour, kMarkerOutline);
}

void RepaintSquare(Game& game, int x, int y) {
  Screen& screen = game.machine.screen();
  const auto drawn = [&screen](int px, int py) { return screen.GetPixel(px, py); };
  screen.FloodFill(x, y, OwnColour(drawn, x, y), kSquareBorder);
}

int ColourUnderMarker(const Screen& screen, int x, int y) {
  return ColourUnderMarker([&screen](int px, int py) { return screen.GetPixel(px, py); }, x, y);
}

void BlankLegendBox(Game& game, int marker_colour) {
  int x = 0, y = 0;
  switch (marker_colour) {
    case 1:
      x = 558, y = 268;
      break;
    case 3:
      x = 602, y = 268;
      break;
    case 4:
      x = 602, y = 297;
      break;
    case 5:
      x = 558, y = 297;
      break;
    default:
      return;
  }
  game.machine.screen().FloodFill(x, y, kBoardBackground, kBoardBackground);
}

void PlotKeptDrawing(Game& game, const std::vector<DrawRecord>& records, int16_t count) {
  int16_t first = 0;
  int16_t last = count;
  artplot::PlotDrawing(game.machine, game.plotter, first, last, records, game.state.FileError);
}

}  // namespace tob::game
