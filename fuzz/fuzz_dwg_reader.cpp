// libFuzzer target: any bytes as a drawing file, read as the game's start-up reads it. Every
// input must end in entries or a MachineError: no crash, no hang, no leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "artplot/drawing_library.h"
#include "platform/errors.h"
#include "platform/files/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    tob::FieldReader reader(std::string(reinterpret_cast<const char*>(data), size));
    tob::artplot::DrawingDefaults defaults;
    tob::artplot::ReadWholeDrawingFile(reader, defaults);
  } catch (const tob::MachineError&) {
    // The game's "not found or corrupt": the expected end of most inputs.
  }
  return 0;
}
