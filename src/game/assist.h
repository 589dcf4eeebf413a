#pragma once
// Help for the player that the game's rules never see: what the game puts on the machine's
// overlay (colour symbols, the spun colour's name, the hint of the square the closest-square
// rule accepts, colours for colour-blind eyes). Whether any of it is shown is the player's
// choice, made with the host's keys; the page and every rule stay as they are.
namespace tob::game {

struct Game;

// Tells the overlay where the board's colours are and which display colours tell them apart.
void InstallAssists(Game& game);

// After a spin, before the marker moves: the square that would pass every check of a confirmed
// move, found by the same walks the check uses, or a note that no square of the colour will do.
void ShowMoveHint(Game& game);
void ClearMoveHint(Game& game);

}  // namespace tob::game
