// Stands in for the game while src/game/run_game.cpp does not exist yet, so the program links;
// CMake leaves it out as soon as the real one is there.
#include <cstdio>

#include "game/run_game.h"

namespace tob::game {

int RunGame(Machine& machine) {
  machine.screen().SetTextMode(80);
  machine.screen().Print("TOBERICK  Version 1.7");
  std::fprintf(stderr, "toberick: the game is not built yet\n");
  return 1;
}

}  // namespace tob::game
