// Players play in the browser page.
#include "app/hosts.h"
#include "game/score_file.h"
#include "hosts/web/web_host.h"

namespace tob::app {

PlayerHost CreatePlayerHost(const PlayerOptions&, MachineOptions& machine) {
  PlayerHost made;
  // The page puts the data files, and the score table it keeps, in this folder.
  machine.folder = web::kWebDataFolder;
  made.host = web::CreateWebHost(kScoreFile, made.error);
  if (!made.host) made.hint = "open the game's page in a browser";
  return made;
}

bool PlayerHostKeepsItsFiles() { return true; }

std::filesystem::path PlayerKeptGameFolder() { return web::kWebKeptFolder; }

}  // namespace tob::app
