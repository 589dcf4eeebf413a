// toberick-tool mml: what the speaker makes of music strings, one line per note, pause or tone.
#include <cstdio>
#include <vector>

#include "app/tool_commands.h"
#include "platform/sound/mml.h"

namespace tob::tool {

int Mml(int argc, char** argv) {
  if (argc < 1) {
    std::fprintf(stderr, "usage: toberick-tool mml STRING...\n");
    return 2;
  }
  // The strings are played in order, as the game plays its phrases: the state carries over.
  MmlState state;
  bool background = state.background;
  for (int i = 0; i < argc; ++i) {
    std::vector<MmlItem> items;
    ParseMml(argv[i], state, items);
    for (const MmlItem& item : items) {
      if (item.kind == MmlItem::kTone) {
        std::printf("tone %.2f %.4f %.4f\n", item.hz, item.sound_seconds, item.silent_seconds);
        continue;
      }
      const bool now_background = item.kind == MmlItem::kModeBackground;
      if (now_background != background)
        std::printf("mode %s\n", now_background ? "background" : "foreground");
      background = now_background;
    }
  }
  return 0;
}

}  // namespace tob::tool
