#pragma once
// The spinner: the game's die, a column of five compartments beside the board through which the
// six board colours scroll. Its result is read back from the middle compartment, so it follows
// from the scroll state the previous spin left and this spin's number of steps.
#include <cstdint>

namespace tob::game {

struct Game;

// One spin. result 0 asks for the panel to be drawn afresh (it is also redrawn when its
// surroundings have been painted over); such a spin shows two steps only. On return result is
// the board colour 9..14 in the middle compartment. Keys pressed meanwhile are swallowed.
void Spin(Game& game, int16_t& result);

// The colour that follows c in the scroll (9 after anything outside 9..13).
int16_t NextSpinnerColour(int16_t c);

}  // namespace tob::game
