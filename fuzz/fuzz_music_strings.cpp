// libFuzzer target: any bytes as music strings, interpreted the way the speaker does, with the
// state carried from string to string. A phrase file is data a person may edit: no input may
// crash, hang, or produce a note that never ends.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/sound/mml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  tob::MmlState state;
  std::vector<tob::MmlItem> items;
  // Strings separated by commas, as the phrase file holds them.
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t comma = all.find(',', start);
    if (comma == std::string_view::npos) comma = all.size();
    tob::ParseMml(all.substr(start, comma - start), state, items);
    start = comma + 1;
  }
  for (const tob::MmlItem& item : items) {
    if (!std::isfinite(item.sound_seconds) || !std::isfinite(item.silent_seconds) ||
        item.sound_seconds < 0 || item.silent_seconds < 0 || !std::isfinite(item.hz)) {
      std::abort();
    }
  }
  return 0;
}
