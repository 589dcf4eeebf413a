#pragma once
// The small board operations every game step uses. The board exists only as the picture on the
// drawn page, so each of these reads or paints pixels; none keeps a table of squares.
#include <cstdint>
#include <vector>

#include "game/board_geometry.h"
#include "game/game_state.h"
#include "platform/screen/screen.h"

namespace tob::game {

struct Game;

// The name of the board colour in state.ColourCode ("GREEN".."YELLOW") into state.ColourName. A
// code outside 9..14 is first replaced by a random board colour, each equally likely.
void ColourNameLookup(Game& game);

// The board colour names, attribute 9..14 -> "GREEN".."YELLOW"; "" for anything else.
const char* BoardColourName(int colour);

struct PickedSquare {
  int16_t x = 0;
  int16_t y = 0;
  int colour = 0;  // the attribute at the centre
};

// A random playable cell centre of the board (never the goal, never a centre of attribute 0 or
// 2). It may show a marker; callers filter by colour.
PickedSquare PickRandomSquare(Game& game);

// The slot 1..4 of the first player whose marker has this colour; 5 when nobody has it.
int16_t FindPlayerByColour(const GameState& state, int colour);

// A marker (white thickened outline, filled with the colour) centred at (x, y) on the drawn page.
void DrawMarker(Game& game, int colour, int x, int y);

// Refills the cell at (x, y) with its own colour (the goal always with its orange), wiping a
// marker or a ring off it.
void RepaintSquare(Game& game, int x, int y);

// The colour of the square at (x, y) beside whatever marker stands on it, on the drawn page.
int ColourUnderMarker(const Screen& screen, int x, int y);

// Blanks the legend box of a marker colour (1, 3, 4 or 5) to the board background.
void BlankLegendBox(Game& game, int marker_colour);

// Plots a drawing kept in memory, records 0 to count, on the drawn page. Like every plotting of
// the game it hands the plotter the game's FileError, which the plotter clears.
void PlotKeptDrawing(Game& game, const std::vector<DrawRecord>& records, int16_t count);

}  // namespace tob::game
