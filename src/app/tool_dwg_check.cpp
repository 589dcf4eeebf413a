// toberick-tool dwg-check: reads a drawing file exactly as the game's start-up reads it and
// lists what it found, or fails with the game's own message.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/tool_commands.h"
#include "app/tool_support.h"
#include "artplot/drawing_library.h"
#include "hosts/headless/headless_host.h"

namespace tob::tool {

int DwgCheck(int argc, char** argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: toberick-tool dwg-check FILE\n");
    return 2;
  }
  const std::filesystem::path path(argv[0]);
  headless::HeadlessMachine headless(OptionsBeside(path));

  artplot::DrawingDefaults defaults;
  try {
    FieldReader reader(headless.machine.files(), path.filename().string(),
                       artplot::kMaxDrawingFileBytes);
    artplot::ReadWholeDrawingFile(reader, defaults, [](const artplot::LoadedEntry& e) {
      std::printf("entry %d: %d records, name \"%s\"", e.number, e.header.count,
                  e.header.name.c_str());
      if (e.number >= 5) std::printf(", slot %d", e.slot);
      std::printf("\n");
    });
  } catch (const MachineError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "error %d: %s\n", e.code(), e.what());
    std::printf("< TOBERICK.DWG not found or corrupt! >\n");
    return 1;
  }
  std::printf("default box size %d x %d\n", defaults.DefaultBoxWidth, defaults.DefaultBoxHeight);
  return 0;
}

}  // namespace tob::tool
