#pragma once
// What the program and its window module agree on: the one function the module offers, by name,
// and the file names the program looks for it under.
#include <string>

#include "platform/machine.h"

namespace tob::sdl {
struct SdlOptions;
}

namespace tob::app {

// Opens the window, as CreateSdlHost does; null with the reason in error when it cannot.
using OpenWindowFunction = tob::Host* (*)(const tob::sdl::SdlOptions* options, std::string* error);
inline constexpr const char* kOpenWindowSymbol = "toberick_open_window";
inline constexpr const char* kWindowModuleFile = "toberick-window.so";

}  // namespace tob::app
