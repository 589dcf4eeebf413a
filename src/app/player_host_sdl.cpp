// Players play in the window, from the window module, loaded here and only here (see
// window_module.cpp): beside the program in a build folder, else where it is installed, found
// from the program's own folder (an installed tree may have been moved since).
#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/folders/user_folders.h"
#include "app/hosts.h"
#include "app/window_module.h"
#include "hosts/sdl/sdl_host.h"

namespace tob::app {
namespace {

namespace fs = std::filesystem;

// The folders to look in, in order: beside the program, the installed library folder as seen
// from the program's folder, then the folder it was configured to be installed in (for a
// program copied out of its tree on its own), each once.
std::vector<fs::path> WindowModuleFolders() {
  std::vector<fs::path> folders;
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !program.empty()) {
    folders.push_back(program.parent_path());
    folders.push_back(
        (program.parent_path() / TOBERICK_WINDOW_MODULE_FROM_PROGRAM).lexically_normal());
  }
  const fs::path configured(TOBERICK_WINDOW_MODULE_DIR);
  if (std::find(folders.begin(), folders.end(), configured) == folders.end()) {
    folders.push_back(configured);
  }
  return folders;
}

// The module's open function, or null with the reason in error.
OpenWindowFunction LoadWindowModule(std::string& error) {
  std::error_code ec;
  std::vector<fs::path> places;
  for (const fs::path& folder : WindowModuleFolders()) places.push_back(folder / kWindowModuleFile);
  for (const fs::path& place : places) {
    if (!fs::exists(place, ec)) continue;
    // Resolved at once, so a module that does not fit this program says so here, not later.
    void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* why = dlerror();
      error = why ? why : "cannot load " + place.string();
      return nullptr;
    }
    // Never closed: the window's code runs until the program ends.
    if (void* open = dlsym(module, kOpenWindowSymbol)) {
      return reinterpret_cast<OpenWindowFunction>(open);
    }
    error = place.string() + " is not this program's window module";
    return nullptr;
  }
  std::string looked;
  for (const fs::path& place : places) {
    looked += (looked.empty() ? "" : " and ") + place.parent_path().string();
  }
  error = std::string("the window module ") + kWindowModuleFile + " is missing (looked in " +
          looked + ")";
  return nullptr;
}

}  // namespace

PlayerHost CreatePlayerHost(const PlayerOptions& options, MachineOptions&) {
  PlayerHost made;
  sdl::SdlOptions sdl;
  sdl.fullscreen = options.fullscreen;
  sdl.picture_folder = options.picture_folder;
  sdl.find_picture_folder = options.find_picture_folder;
  sdl.greet_first_start = true;
  std::string error;
  if (OpenWindowFunction open = LoadWindowModule(error)) {
    made.host.reset(open(&sdl, &error));
  }
  if (!made.host) {
    made.error = "no window: " + error;
    made.hint = "without a display, run 'toberick --headless --script FILE' (see --help)";
  }
  return made;
}

bool PlayerHostKeepsItsFiles() { return false; }

std::filesystem::path PlayerKeptGameFolder() {
  return folders::UserDataFolder(folders::SystemEnvironment());
}

}  // namespace tob::app
