#pragma once
// The hosts this build was made with. Each one is either compiled in or replaced by a stand-in
// that says the build lacks it, so main() reads the same whatever the build holds; the build
// picks the file (see CMakeLists.txt).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "hosts/headless/headless_run.h"
#include "platform/machine.h"

namespace tob::app {

struct PlayerOptions {
  bool fullscreen = false;
  std::filesystem::path picture_folder = ".";  // where the player's screenshots go
  // Asked again at each screenshot, when given: a pictures folder made since the start counts.
  std::function<std::filesystem::path()> find_picture_folder;
};

struct PlayerHost {
  std::unique_ptr<Host> host;  // null when there is none to be had
  std::string error;           // why not, when host is null
  std::string hint;            // what to do instead, when host is null
};

// The host a person plays on: the window, or the browser page. It may say where the data files
// are for it (machine.folder).
PlayerHost CreatePlayerHost(const PlayerOptions& options, MachineOptions& machine);

// Where that host keeps a game at every turn: the player's own data folder for the window, a
// folder the page keeps in the browser's storage; empty when there is none.
std::filesystem::path PlayerKeptGameFolder();

// True when that host keeps the data files and the score table itself (the page, in its own
// folder); otherwise they are looked for on this computer before the host is made.
bool PlayerHostKeepsItsFiles();

// Runs program on the headless runner, after filling in the runner's own start time and date
// where the command line gave none.
int RunHeadlessMode(headless::HeadlessRunOptions run, bool date_given,
                    const std::function<int(Machine&)>& program);

}  // namespace tob::app
