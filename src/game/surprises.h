#pragma once
// The thirteen hidden surprise squares: where they go at every game start, and what happens
// when a move ends on one.
#include "game/surprise_table.h"

namespace tob::game {

struct Game;

// Chooses thirteen distinct board-coloured squares (never the goal) on the displayed board and
// rings them when state.MarkBonus is not 0.
void PlaceSurprises(Game& game);

// Plays out the surprise hidden at (CursorX, CursorY), if any: window, picture, two lines, tune,
// credit and effect. Sets state.SurpriseCode (0 when there was none).
void SurpriseSquare(Game& game);

}  // namespace tob::game
