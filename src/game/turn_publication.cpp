/*
 * Fills the machine's host choices with the players and the turn's slot whenever NextTurn begins a
 * turn.
 */
#include "game/turn_publication.h"

#include "game/game_state.h"

namespace tob::game {

TurnPublication::TurnPublication(Machine& machine, const GameState& s) : machine_(machine) {
  HostChoices& choices = machine.host_choices();
  choices.players.clear();
  for (int slot = 1; slot <= s.PlayerCount; ++slot) {
    const Player& p = s.players[slot];
    choices.players.push_back({p.PlayerName, p.MarkerColour, slot == s.PrinceIndex});
  }
  // Slots count from 1, turn_player from 0: Current 3 gives 2.
  choices.turn_player = s.Current >= 1 && s.Current <= s.PlayerCount ? s.Current - 1 : -1;
}

}  // namespace tob::game
