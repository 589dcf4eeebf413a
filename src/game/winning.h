#pragma once
namespace tob::game {

struct Game;

// The winner's screen: congratulation, bonus, top-ten box, a clean board on page 1, and
// "Play again". Returns when the players play again; a declined game goes to ShutDown.
void WinGame(Game& game);

}  // namespace tob::game
