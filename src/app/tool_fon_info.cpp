// toberick-tool fon-info: registers a font file as the game does and lists its fonts, one line
// per slot.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/tool_commands.h"
#include "app/tool_support.h"
#include "fontmini/font_mini.h"
#include "hosts/headless/headless_host.h"

namespace tob::tool {

// Loads the font through a headless machine set up by OptionsBeside for the file's path, then
// prints what the filled slots report.
int FonInfo(int argc, char** argv) {
  // The count is tested first, so argv[0] is read only when it exists. A file whose name starts
  // with a dash can be given as ./-name.
  if (argc != 1 || argv[0][0] == '-') {
    std::fprintf(stderr, "usage: toberick-tool fon-info FILE\n");
    return 2;
  }
  const std::filesystem::path path(argv[0]);
  headless::HeadlessMachine headless(OptionsBeside(path));

  fontmini::FontMini font;
  try {
    int16_t register_only = 0;
    fontmini::LoadFont(headless.machine, font, path.filename().string(), register_only);
  } catch (const MachineError& e) {
    std::fprintf(stderr, "toberick-tool fon-info: %s\n", e.what());
    return 1;
  }
  std::printf(
      "%s: %d font%s (slot: pixel height, first..last character, default character, "
      "resource size)\n",
      argv[0], font.state.registered_slots, font.state.registered_slots == 1 ? "" : "s");
  // Slots are numbered from 1 in the output but stored from 0, so slot 1 is slots[0].
  for (int n = 1; n <= font.state.registered_slots; ++n) {
    const fontmini::FontSlot& slot = font.slots[n - 1];
    // The default character is held relative to the first one: first 32 and default 14 print as
    // 46.
    const int default_code = slot.FirstChar() + slot.DefaultChar();
    std::printf("slot %d: height %d, chars %d..%d, default %d, size %lld bytes\n", n,
                slot.PixelHeight(), slot.FirstChar(), slot.LastChar(), default_code,
                static_cast<long long>(slot.ResourceSize()));
  }
  return 0;
}

}  // namespace tob::tool
