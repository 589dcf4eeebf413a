// libFuzzer target for the font loader. Input starting with "MZ" is the font file itself; any
// other input is a list of 3-byte patches (16-bit offset, byte) applied to a small valid file,
// so that even an empty corpus soon reaches the character tables and bitmaps. Loading must
// either succeed or end with a MachineError (FontError for a damaged file); drawing every
// character of every loaded slot must stay inside the glyph store and the screen. The file is
// held in memory and the machine kept from input to input: drawing, not the loader, would
// otherwise take nearly all the time.
#include <cstdint>
#include <string>
#include <vector>

#include "fon/ne_writer.h"
#include "fontmini/font_mini.h"
#include "hosts/headless/headless_host.h"

namespace {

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
  std::string file;
  if (size >= 2 && data[0] == 'M' && data[1] == 'Z') {
    file.assign(reinterpret_cast<const char*>(data), size);
  } else {
    const std::vector<uint8_t>& base = BaseFile();
    file.assign(base.begin(), base.end());
    for (size_t i = 0; i + 3 <= size; i += 3) {
      const size_t at = (data[i] | (data[i + 1] << 8)) % file.size();
      file[at] = static_cast<char>(data[i + 2]);
    }
  }
  static headless::HeadlessMachine headless;
  Machine& machine = headless.machine;
  headless.trace_lines.clear();  // kept from input to input, so it must not grow
  machine.files().AddMemoryFile("FUZZ.FON", std::move(file));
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
  // Slots that did not load draw nothing (one call each shows that); loaded ones draw every
  // character in a direction the input picks, near an edge so that clipping is exercised.
  const int16_t direction = static_cast<int16_t>(size > 2 ? data[size - 3] % 4 : 0);
  for (int16_t slot = -1; slot <= 11; ++slot) {
    font.font_error = fontmini::kFontOk;
    fontmini::SelectFont(font, slot);
    const bool loaded = font.font_error == fontmini::kFontOk;
    fontmini::SetTextDirection(font, direction);
    fontmini::SetTextColour(font, static_cast<int16_t>(slot * 7));
    int16_t ox = 0, oy = 0;
    fontmini::DrawText(machine, font, 600, 10, loaded ? all : std::string("A"), ox, oy);
  }
  return 0;
}
