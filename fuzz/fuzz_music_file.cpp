// libFuzzer target: any bytes as the music file, read as start-up reads it, and every phrase
// read turned into notes as the speaker would play it. No input may crash, hang, keep more
// than 20 phrases, or make a note that never ends.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/start_up.h"
#include "hosts/headless/headless_host.h"
#include "platform/sound/mml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tob;
  static headless::HeadlessMachine headless;
  static auto game = std::make_unique<game::Game>(headless.machine);
  headless.trace_lines.clear();  // kept from input to input, so it must not grow
  headless.machine.files().AddMemoryFile("TOBERICK.MSC",
                                         std::string(reinterpret_cast<const char*>(data), size));
  game->state.FileError = 0;
  game::ReadMusicFile(*game);
  const game::GameState& s = game->state;
  if (s.MscLines < 0 || s.MscLines > 20 || s.FileError != 0) std::abort();
  MmlState state;
  std::vector<MmlItem> items;
  for (int i = 1; i <= s.MscLines; ++i) ParseMml(s.MscPhrase[i], state, items);
  for (const MmlItem& item : items) {
    if (!std::isfinite(item.sound_seconds) || !std::isfinite(item.silent_seconds) ||
        item.sound_seconds < 0 || item.silent_seconds < 0)
      std::abort();
  }
  return 0;
}
