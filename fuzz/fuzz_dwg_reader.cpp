// libFuzzer target: any bytes as a drawing file, read as the game's start-up reads it. Every
// input must end in entries or a MachineError: no crash, no hang, no leak.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "artplot/drawing_library.h"
#include "platform/errors.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One folder per process, so parallel fuzzing jobs do not share the file; removed after each
  // input, since libFuzzer may end the process without running any clean-up.
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("toberick-fuzz-dwg-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    std::ofstream out(folder / "TOBERICK.DWG", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  tob::Files files(folder);
  try {
    tob::FieldReader reader(files, "TOBERICK.DWG");
    tob::artplot::DrawingDefaults defaults;
    tob::artplot::ReadWholeDrawingFile(reader, defaults);
  } catch (const tob::MachineError&) {
    // The game's "not found or corrupt": the expected end of most inputs.
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}
