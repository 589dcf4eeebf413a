#pragma once
#include "game/kept_game.h"
#include "platform/machine.h"

namespace tob::game {

struct RunOptions {
  // Where the game is kept at every turn; none: it is not kept.
  GameKeeper* keeper = nullptr;
  // A kept game (checked by ReadKeptGame) to go on with instead of starting anew.
  const KeptGame* resume = nullptr;
};

// Plays the game on the machine from start-up to shut-down. Returns the exit status (0 after a
// normal end, non-zero after a file error); the game's own end arrives as ProgramExit.
int RunGame(Machine& machine, const RunOptions& options = {});

}  // namespace tob::game
