#include "game/run_game.h"

#include <memory>

#include "game/assist.h"
#include "game/game.h"
#include "game/setup_dialogue.h"
#include "game/start_up.h"
#include "game/turns.h"
#include "game/winning.h"
#include "platform/errors.h"

namespace tob::game {
namespace {

// The periodic handler and the overlay's scoreboard refer to the game; they must not outlive it.
struct PeriodicRelease {
  Machine& machine;
  ~PeriodicRelease() {
    machine.EnablePeriodic(false);
    machine.SetPeriodicHandler(5, {});
    RemoveAssists(machine);
  }
};

}  // namespace

int RunGame(Machine& machine, const RunOptions& options) {
  // The game's state is large (every drawing of the file); it lives on the heap for the run.
  auto game = std::make_unique<Game>(machine);
  PeriodicRelease release{machine};
  InstallAssists(*game);
  game->keeping.keeper = options.keeper;
  try {
    if (options.resume != nullptr) {
      // Straight into the turn it was kept at, with the players and settings it had.
      RestoreKeptGame(*game, *options.resume);
      PlayTurnsUntilWin(*game, FirstTurn::kResumed);
      WinGame(*game);
    } else {
      StartUp(*game);
      SetupDialogue(*game);
    }
    // One game after another with the same players, until ShutDown throws ProgramExit.
    for (;;) {
      StartGame(*game);
      PlayTurnsUntilWin(*game);
      WinGame(*game);
    }
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}

}  // namespace tob::game
