#pragma once
#include <cstdint>

namespace tob::game {

struct Game;

// The winner's screen: congratulation, bonus, top-ten box, a clean board on page 1, and
// "Play again". Returns when the players play again; a declined game goes to ShutDown.
void WinGame(Game& game);

// The winner's score with the bonus: 2 per player and 10, at least 20.
int16_t WinningScore(int16_t score, int16_t player_count);

}  // namespace tob::game
