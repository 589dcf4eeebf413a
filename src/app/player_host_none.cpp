// A build without a window or a page: only the headless runner plays.
#include "app/hosts.h"

namespace tob::app {

PlayerHost CreatePlayerHost(const PlayerOptions&, MachineOptions&) {
  PlayerHost made;
  made.error = "this build has no window backend";
  made.hint = "run 'toberick --headless --script FILE' instead (see --help)";
  return made;
}

bool PlayerHostKeepsItsFiles() { return false; }

std::filesystem::path PlayerKeptGameFolder() { return {}; }

}  // namespace tob::app
