#pragma once
// Working variables of the turn sequence, the marker move, the spinner and the computer player
// that live longer than one call.
#include <cstdint>

namespace tob::game {

// What the closest-square walk carries from one call to the next: the best square of the
// latest find and whether a tie at that count may still replace it.
struct WalkMemory {
  int16_t BestX = 0;
  int16_t BestY = 0;
  int16_t TieOpen = 0;
};

struct TurnState {
  WalkMemory walk;

  // The colour the spinner's next compartment fill uses; the scroll goes on from spin to spin.
  int16_t SpinnerColour = 0;
  // The number of the last step of the latest spin (steps 0..SpinSteps were shown).
  int16_t SpinSteps = 0;

  // The marker move: the cursor step the last key asked for, the colour of another player's
  // marker hidden under the cursor marker (0: none), and where the cursor stood before a mouse
  // confirmation moved it (0, 0 when the confirmation came from the keys).
  int16_t StepX = 0;
  int16_t StepY = 0;
  int16_t Covered = 0;
  int16_t PrevX = 0;
  int16_t PrevY = 0;
};

}  // namespace tob::game
