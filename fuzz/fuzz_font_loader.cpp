// libFuzzer target for the font loader. Input starting with "MZ" is the font file itself; any
// other input is a list of 3-byte patches (16-bit offset, byte) applied to a small valid file,
// so that even an empty corpus soon reaches the character tables and bitmaps. Loading must
// either succeed or end with a MachineError (FontError for a damaged file); drawing every
// character of every slot in every direction must stay inside the glyph store and the screen.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "fontmini/font_mini.h"
#include "fontmini/ne_writer.h"
#include "platform/headless/headless_host.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto p =
        std::filesystem::temp_directory_path() / ("tob-fuzz-font-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return folder;
}

// Three small fonts, one with an 11-pixel-wide glyph, so every path of the loader is near.
const std::vector<uint8_t>& BaseFile() {
  static const std::vector<uint8_t> file = [] {
    std::vector<tob::fontmini::RasterFont> fonts;
    for (int height : {3, 5, 9}) {
      tob::fontmini::RasterFont f;
      f.pixel_height = height;
      f.first_char = 60 + height;
      for (int c = 0; c < 6; ++c) {
        tob::fontmini::RasterGlyph g;
        g.width = c == 2 ? 11 : c + 1;
        for (int i = 0; i < g.width * height; ++i) g.pixels.push_back((i + c) % 3 == 0);
        f.glyphs.push_back(g);
      }
      fonts.push_back(f);
    }
    return tob::fontmini::BuildFontFile("FUZZ", "fuzz", fonts);
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tob;
  {
    std::ofstream out(Folder() / "FUZZ.FON", std::ios::binary | std::ios::trunc);
    if (size >= 2 && data[0] == 'M' && data[1] == 'Z') {
      out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    } else {
      std::vector<uint8_t> file = BaseFile();
      for (size_t i = 0; i + 3 <= size; i += 3) {
        const size_t at = (data[i] | (data[i + 1] << 8)) % file.size();
        file[at] = data[i + 2];
      }
      out.write(reinterpret_cast<const char*>(file.data()),
                static_cast<std::streamsize>(file.size()));
    }
  }
  MachineOptions options = HeadlessOptions();
  options.folder = Folder();
  HeadlessMachine headless(options);
  Machine& machine = headless.machine;
  machine.screen().SetGraphicsMode(0, 0);

  fontmini::FontMini font;
  // The slots to load come from the last bytes, so the fuzzer also explores odd load orders.
  const int16_t wanted[2] = {static_cast<int16_t>(size > 0 ? data[size - 1] % 12 : 4),
                             static_cast<int16_t>(size > 1 ? data[size - 2] % 12 : 5)};
  for (int16_t n : wanted) {
    try {
      int16_t slot = n;
      fontmini::LoadFont(machine, font, "FUZZ.FON", slot);
    } catch (const MachineError&) {
    }
  }
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  for (int16_t slot = -1; slot <= 11; ++slot) {
    for (int16_t direction = 0; direction < 4; ++direction) {
      font.font_error = fontmini::kFontOk;
      fontmini::SelectFont(font, slot);
      fontmini::SetTextDirection(font, direction);
      fontmini::SetTextColour(font, static_cast<int16_t>(slot * 7));
      int16_t ox = 0, oy = 0;
      fontmini::DrawText(machine, font, 320, 175, all, ox, oy);
    }
  }
  return 0;
}
