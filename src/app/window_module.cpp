// The window as a module of its own, loaded only when a player opens a window: SDL and the
// display's libraries are its dependencies, so --version, --help and the headless runner never
// load them. Everything else it uses (the machine, the presenter, pictures) is the program's.
#include <memory>
#include <string>

#include "app/window_module.h"
#include "hosts/sdl/sdl_host.h"

extern "C" __attribute__((visibility("default"))) tob::Host* toberick_open_window(
    const tob::sdl::SdlOptions* options, std::string* error) {
  return tob::sdl::CreateSdlHost(*options, *error).release();
}
