#pragma once
// Help for the player that the game's rules never see: what the game puts on the machine's
// overlay (colour symbols, the spun colour's name, the hint of the square the closest-square
// rule accepts, colours for colour-blind eyes). Whether any of it is shown is the player's
// choice, made with the host's keys; the page and every rule stay as they are.
#include "platform/published/overlay.h"

namespace tob {
class Machine;
}

namespace tob::game {

struct Game;

// The symbol of a board colour (kFirstBoardColour..kLastBoardColour), one shape each, so the six
// differ by shape alone: on the squares, and beside the players' names on the scoreboard.
MarkShape SymbolShape(int board_colour);

// Tells the overlay where the board's colours are, which display colours tell them apart, and
// how the scoreboard is read from the game's state.
void InstallAssists(Game& game);
// Takes back what InstallAssists gave the overlay that refers to the game.
void RemoveAssists(Machine& machine);

// The scoreboard follows the game: from a turn's start it shows the game in play with the ring
// around whose turn it is; from a win, the final scores.
void ShowTurnOnScoreboard(Game& game);
void ShowFinalScores(Game& game);

// After a spin, before the marker moves: every square that would pass every check of a
// confirmed move, found by the same walks the check uses (ties included), or a note that no
// square of the colour will do. While it is up, the turn ring follows the moving marker.
void ShowMoveHint(Game& game);
void ClearMoveHint(Game& game);

}  // namespace tob::game
