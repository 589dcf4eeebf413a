#pragma once
// Tells the hosts whose turn the game waits on (platform/published/host_choices.h), from a turn's
// first prompt to its end, so that a room lets only that player's guest answer. The game's rules
// never read it back.
#include "platform/machine.h"

namespace tob::game {

struct GameState;

class TurnPublication {
 public:
  // Publishes the players of s and that the turn is s.Current's.
  TurnPublication(Machine& machine, const GameState& s);
  // The turn is over (or the program leaves from inside it): nobody's turn.
  ~TurnPublication() { machine_.host_choices().turn_player = -1; }
  TurnPublication(const TurnPublication&) = delete;
  TurnPublication& operator=(const TurnPublication&) = delete;

 private:
  Machine& machine_;
};

}  // namespace tob::game
