/*
 * Gives a headless machine the directory of a named file, or "." for a bare name, and puts its
 * screen into the game's mode.
 */
#include "app/tool_support.h"

#include "game/game_state.h"

namespace tob::tool {

MachineOptions OptionsBeside(const std::filesystem::path& file) {
  MachineOptions options = headless::HeadlessOptions();
  options.folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  return options;
}

void UseGameScreen(Screen& screen) {
  screen.SetGraphicsMode(0, 0);
  screen.LoadPalette(game::kGamePalette.data());
}

}  // namespace tob::tool
