#pragma once
#include "platform/machine.h"

namespace tob::game {

// Plays the game on the machine from start-up to shut-down. Returns the exit status (0 after a
// normal end, non-zero after a file error); the game's own end arrives as ProgramExit.
int RunGame(Machine& machine);

}  // namespace tob::game
