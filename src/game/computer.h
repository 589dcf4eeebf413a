#pragma once
// Prince Toberick, the computer player: it stands in for a person's keys at the two places of a
// turn where a person decides, and otherwise goes through the same turn and the same checks.
namespace tob::game {

struct Game;

// Two seconds after the turn is announced, the computer spins: state.KeyCode becomes 13, unless
// Esc (or both mouse buttons) arrived meanwhile, which leaves 27 as at a person's spin prompt.
void ComputerSpinKey(Game& game);

enum class ComputerChoice {
  kSpinAgain,  // the nearest square leads away from the castle and a spin is left
  kMove,       // KeyCode 32, KeyChar 78 and CursorX, CursorY = the chosen square
};

// After two seconds, the nearest square of the spun colour by the closest-square walk, or a
// further spin while spins are left and that square lies further out from the castle on either
// axis (the castle itself is always taken).
ComputerChoice ComputerMove(Game& game);

// The computer's own waits (its pauses, its spin's steps) at the pace the player chose in the
// host: seconds as they are, or a half or a quarter of them. What it decides never changes.
float ComputerSeconds(const Game& game, float seconds);

// Whether the square (toX, toY) leads away from the castle for a marker at (fromX, fromY): the
// castle's own column and row count as its right and lower side.
bool LeadsAwayFromGoal(int fromX, int fromY, int toX, int toY);

}  // namespace tob::game
