// Players play in the window.
#include "app/hosts.h"
#include "platform/sdl/sdl_host.h"

namespace tob::app {

PlayerHost CreatePlayerHost(const PlayerOptions& options, MachineOptions&) {
  PlayerHost made;
  SdlOptions sdl;
  sdl.fullscreen = options.fullscreen;
  sdl.picture_folder = options.picture_folder;
  std::string error;
  made.host = CreateSdlHost(sdl, error);
  if (!made.host) {
    made.error = "no window: " + error;
    made.hint = "without a display, run 'toberick --headless --script FILE' (see --help)";
  }
  return made;
}

bool PlayerHostKeepsItsFiles() { return false; }

}  // namespace tob::app
