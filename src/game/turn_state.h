#pragma once
// Working variables of the turn sequence, the marker move, the spinner and the computer player
// that live longer than one call.
#include <cstdint>

namespace tob::game {

struct TurnState {
};

}  // namespace tob::game
