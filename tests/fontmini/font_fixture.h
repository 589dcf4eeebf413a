#pragma once
// Small font files for the font tests, written with the library's own NE writer into a fresh
// folder, and a headless machine whose files live there.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

#include "fon/ne_writer.h"
#include "fontmini/font_mini.h"
#include "hosts/headless/headless_host.h"
#include "temp_folder.h"

namespace tob::fontmini::testing {

// A glyph drawn from rows of '#' (set) and '.' (clear); all rows the same length.
inline RasterGlyph GlyphFromArt(const std::vector<std::string>& rows) {
  RasterGlyph g;
  g.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (const std::string& row : rows) {
    for (char c : row) g.pixels.push_back(c == '#' ? 1 : 0);
  }
  return g;
}

// A glyph of the given size whose pixels are a fingerprint of code, so that two characters are
// never drawn alike: column x of row r is set when (x + r + code) % 3 == 0 or x == r.
inline RasterGlyph PatternGlyph(int code, int width, int height) {
  RasterGlyph g;
  g.width = width;
  for (int r = 0; r < height; ++r) {
    for (int x = 0; x < width; ++x) g.pixels.push_back((x + r + code) % 3 == 0 || x == r);
  }
  return g;
}

// Characters first..last, each of width 2 + code % 5, height pixels high.
inline RasterFont PatternFont(int first, int last, int height, int default_char = 0) {
  RasterFont f;
  f.face_name = "Pattern";
  f.pixel_height = height;
  f.ascent = height;
  f.first_char = first;
  f.default_char = default_char;
  for (int c = first; c <= last; ++c) f.glyphs.push_back(PatternGlyph(c, 2 + c % 5, height));
  return f;
}

inline int WidthOf(int code) { return 2 + code % 5; }

class FontFolder {
 public:
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path() / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  test::TempFolder folder_{"tob-font-test"};
};

// A headless machine in graphics mode whose files are those of folder.
struct FontRig {
  explicit FontRig(const FontFolder& folder) : headless(Options(folder)) {
    machine().screen().SetGraphicsMode(0, 0);
  }
  static MachineOptions Options(const FontFolder& folder) {
    MachineOptions o = headless::HeadlessOptions();
    o.folder = folder.path();
    return o;
  }
  Machine& machine() { return headless.machine; }
  void Load(const std::string& name, int16_t slot) { LoadFont(machine(), font, name, slot); }
  int Pixel(int x, int y) { return machine().screen().GetPixel(x, y); }

  headless::HeadlessMachine headless;
  FontMini font;
};

inline std::vector<uint8_t> FileOf(const std::vector<RasterFont>& fonts) {
  return BuildFontFile("TESTFONT", "FONTRES 100,96,96 : Test", fonts);
}

}  // namespace tob::fontmini::testing
