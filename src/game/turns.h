#pragma once
// The turn sequence: a game start, and turns passed on by per-player turn credits until a marker
// reaches the castle. Turns are a loop, so a game of any length runs in constant stack.
#include <cstdint>

#include "game/game_state.h"

namespace tob::game {

struct Game;

// Prepares a game with the players and settings chosen at setup: the clean board, the spinner,
// who begins, the surprises, every player's score, credit and start corner. Nobody to play:
// ShutDown.
void StartGame(Game& game);

enum class TurnEnd {
  kOver,  // the next turn follows
  kWon,   // the current player's marker stands on the castle
};

// Passes the turn on and plays it: spin, the required colour, the move, a surprise. Esc at the
// spin prompt, during the move or waiting after a surprise: ShutDown.
TurnEnd NextTurn(Game& game);

// Steps play on to the player whose turn it is: every slot play passes gains one credit, and
// the first that holds one or more keeps the turn and spends one. Returns that slot.
int16_t PassTheTurn(GameState& state);

// Turns until one ends on the castle; returns with state.Current the winner. The game is kept at
// the start of each turn (but the first, when it goes on from a kept game: that one is kept
// already), and no longer kept once won.
enum class FirstTurn { kNew, kResumed };
void PlayTurnsUntilWin(Game& game, FirstTurn first = FirstTurn::kNew);

}  // namespace tob::game
