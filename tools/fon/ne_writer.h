#pragma once
// Writes 16-bit Windows font files: an NE container whose resource table holds a font directory
// and FONT resources, each a version-2 raster font. The font builder makes the game's font file
// with it; the tests make small and deliberately damaged files with it.
#include <cstdint>
#include <string>
#include <vector>

namespace tob::fontmini {

// One character: width x height pixels, row by row, 0 = clear, anything else = set.
struct RasterGlyph {
  int width = 0;
  std::vector<uint8_t> pixels;
};

struct RasterFont {
  std::string face_name = "Face";
  std::string copyright;
  int points = 10;
  int pixel_height = 0;
  int ascent = 0;
  int internal_leading = 0;
  int external_leading = 0;
  int weight = 400;
  bool italic = false;
  int char_set = 0;             // ANSI
  int pitch_and_family = 0x21;  // variable pitch, swiss
  int first_char = 32;
  int default_char = 0;             // counted from first_char
  int break_char = 0;               // counted from first_char
  std::vector<RasterGlyph> glyphs;  // first_char, first_char + 1, ...

  int last_char() const { return first_char + static_cast<int>(glyphs.size()) - 1; }
};

// The resource bytes of a version-2 raster font: header, character table (with the extra
// entry after the last character), bitmaps in byte columns, face name. Throws
// std::invalid_argument for a font the format cannot hold (no glyphs, more than 256, a pixel
// count that does not match, a resource of 64 KiB or more).
std::vector<uint8_t> BuildFontResource(const RasterFont& font);

// The font directory: the count, then per font its ordinal, the first 113 header bytes, an empty
// device name and the face name.
std::vector<uint8_t> BuildFontDirectory(const std::vector<RasterFont>& fonts);

struct NeResource {
  uint16_t id = 0x8001;
  uint16_t flags = 0x1C30;
  std::vector<uint8_t> data;
};

struct NeResourceType {
  uint16_t type_id = 0;
  std::vector<NeResource> resources;
};

inline constexpr uint16_t kFontDirectoryType = 0x8007;

// A whole NE file with the given resource types in table order.
std::vector<uint8_t> BuildNeFile(const std::string& module_name, const std::string& description,
                                 const std::vector<NeResourceType>& types,
                                 uint16_t alignment_shift = 4);

// The usual font file: a font directory, then one FONT resource per font, in order.
std::vector<uint8_t> BuildFontFile(const std::string& module_name, const std::string& description,
                                   const std::vector<RasterFont>& fonts);

}  // namespace tob::fontmini
