#pragma once
// What the developer tool's commands share: a headless machine set up as the game would be.
#include <filesystem>

#include "hosts/headless/headless_host.h"

namespace tob::tool {

// Headless machine options whose file folder is the one holding file, so that the game's own
// readers, which take plain names, find it.
MachineOptions OptionsBeside(const std::filesystem::path& file);

// The game's screen: 640 x 350 graphics, page 0 drawn and shown, the game's palette loaded.
void UseGameScreen(Screen& screen);

}  // namespace tob::tool
