#pragma once
// The thirteen hidden surprise squares: where they go at every game start, and what happens
// when a move ends on one.
#include <array>
#include <cstdint>

namespace tob::game {

struct Game;

// What one kind of surprise does (codes 1..13). For the broken swing, line1 follows the finder's
// name ("Sorry " + name + line1) and line2 the colour drawn when it is found, which is also
// colour2 (0 here).
struct SurpriseKind {
  int16_t credit;
  int16_t tune;
  const char* line1;
  int16_t colour1;
  const char* line2;
  int16_t colour2;
};

// Rows 1..13; row 0 is unused.
const SurpriseKind& SurpriseKindOf(int code);

// Chooses thirteen distinct board-coloured squares (never the goal) on the displayed board and
// rings them when state.MarkBonus is not 0.
void PlaceSurprises(Game& game);

// Plays out the surprise hidden at (CursorX, CursorY), if any: window, picture, two lines, tune,
// credit and effect. Sets state.SurpriseCode (0 when there was none).
void SurpriseSquare(Game& game);

}  // namespace tob::game
