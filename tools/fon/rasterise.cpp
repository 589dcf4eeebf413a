#include "rasterise.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "windows_1252.h"

namespace tob::fonb {

namespace {

constexpr int kFirstChar = 32;
constexpr int kLastChar = 255;
constexpr uint8_t kDefaultChar = '?';  // what an undefined code or a missing glyph shows

struct Library {
  Library() {
    if (FT_Init_FreeType(&handle) != 0) throw std::runtime_error("FreeType does not start");
  }
  ~Library() { FT_Done_FreeType(handle); }
  FT_Library handle = nullptr;
};

struct Face {
  Face(FT_Library library, const std::string& path) {
    if (FT_New_Face(library, path.c_str(), 0, &handle) != 0) {
      throw std::runtime_error(path + ": not a font FreeType can read");
    }
  }
  ~Face() { FT_Done_Face(handle); }
  FT_Face handle = nullptr;
};

int Ceil26Dot6(long v) { return static_cast<int>((v + 63) >> 6); }

// The glyph of one Unicode character in a cell of height rows with the baseline at ascent;
// found is false (and the glyph empty) when the face has no such character.
fontmini::RasterGlyph RenderGlyph(FT_Face face, uint32_t code_point, int ascent, int height,
                                  bool& found) {
  fontmini::RasterGlyph g;
  const FT_UInt index = FT_Get_Char_Index(face, code_point);
  found = index != 0;
  if (!found) return g;
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0 ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) {
    throw std::runtime_error("FreeType cannot render U+" + std::to_string(code_point));
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
  // Ink left of the pen (a negative bearing) is moved into the cell rather than cut off, and a
  // glyph wider than its advance widens its cell, so no pixel is ever lost.
  const int left = std::max(0, slot->bitmap_left);
  g.width = std::max({advance, left + static_cast<int>(bm.width), 1});
  g.pixels.assign(static_cast<std::size_t>(g.width) * height, 0);
  for (unsigned r = 0; r < bm.rows; ++r) {
    const int y = ascent - slot->bitmap_top + static_cast<int>(r);
    if (y < 0 || y >= height) continue;
    const unsigned char* row = bm.buffer + static_cast<long>(r) * bm.pitch;
    for (unsigned c = 0; c < bm.width; ++c) {
      if (row[c / 8] & (0x80 >> (c % 8))) {
        g.pixels[static_cast<std::size_t>(y) * g.width + left + c] = 1;
      }
    }
  }
  return g;
}

}  // namespace

fontmini::RasterFont Rasterise(const FontRequest& request) {
  Library library;
  Face face(library.handle, request.outline_file);
  if (FT_Set_Pixel_Sizes(face.handle, 0, static_cast<FT_UInt>(request.pixels_per_em)) != 0) {
    throw std::runtime_error(request.outline_file + ": no size " +
                             std::to_string(request.pixels_per_em));
  }
  const FT_Size_Metrics& m = face.handle->size->metrics;
  const int ascent = Ceil26Dot6(m.ascender);
  const int descent = Ceil26Dot6(-m.descender);

  fontmini::RasterFont font;
  font.face_name = std::string(face.handle->family_name ? face.handle->family_name : "Font");
  font.copyright = "Copyright (c) 2003 by Bitstream, Inc.; DejaVu changes: PD";
  font.pixel_height = ascent + descent;
  font.ascent = ascent;
  font.internal_leading = std::max(0, font.pixel_height - request.pixels_per_em);
  font.points = static_cast<int>(std::lround(request.pixels_per_em * 72.0 / 96.0));
  font.weight = request.weight;
  font.pitch_and_family = 0x21;  // variable pitch, swiss
  font.first_char = kFirstChar;
  font.default_char = kDefaultChar - kFirstChar;
  font.break_char = ' ' - kFirstChar;

  bool found = false;
  const fontmini::RasterGlyph fallback =
      RenderGlyph(face.handle, kDefaultChar, ascent, font.pixel_height, found);
  if (!found) throw std::runtime_error(request.outline_file + ": has no '?'");
  for (int code = kFirstChar; code <= kLastChar; ++code) {
    const uint32_t cp = Windows1252ToUnicode(static_cast<uint8_t>(code));
    fontmini::RasterGlyph g;
    if (cp != 0) g = RenderGlyph(face.handle, cp, ascent, font.pixel_height, found);
    font.glyphs.push_back(cp != 0 && found ? g : fallback);
  }
  return font;
}

}  // namespace tob::fonb
