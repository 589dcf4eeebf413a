/*
 * Turns raster fonts into bytes and wraps them in a 16-bit Windows NE container. BuildFontFile is
 * the outermost call: it gets the directory from BuildFontDirectory and one resource per font from
 * BuildFontResource, then hands both to BuildNeFile. The resource and container builders reserve
 * zeroed space at the front, append the variable parts while noting where each begins, and fill in
 * those positions afterwards. The Put helpers therefore need bytes that already exist, while the
 * Append helpers grow the vector.
 */
#include "fon/ne_writer.h"

#include <stdexcept>

#include "fontmini/font_mini.h"

namespace tob::fontmini {

namespace {

void Put8(std::vector<uint8_t>& out, std::size_t at, unsigned v) {
  out[at] = static_cast<uint8_t>(v);
}
// Low byte first whatever the machine's own order, so 0x0C50 is stored as 50 0C; bits above the
// sixteenth are dropped.
void Put16(std::vector<uint8_t>& out, std::size_t at, unsigned v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}
void Append16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void AppendString(std::vector<uint8_t>& out, const std::string& s) {
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
}
// The length has a single byte, hence the limit; an empty string leaves just a zero byte.
void AppendCounted(std::vector<uint8_t>& out, const std::string& s) {
  if (s.size() > 255) throw std::invalid_argument("name longer than 255 bytes: " + s);
  out.push_back(static_cast<uint8_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}
void PadTo(std::vector<uint8_t>& out, std::size_t unit) {
  while (out.size() % unit != 0) out.push_back(0);
}

// Rounds up: a width of 9 takes 2 columns, a width of 0 takes none.
int ByteColumns(int width) { return (width + 7) / 8; }

}  // namespace

std::vector<uint8_t> BuildFontResource(const RasterFont& font) {
  const int count = static_cast<int>(font.glyphs.size());
  // With first_char 32, 224 glyphs end exactly at 255 and one more is refused. The character codes
  // are stored in single header bytes.
  if (count == 0 || font.first_char < 0 || font.last_char() > 255) {
    throw std::invalid_argument("font " + font.face_name + ": characters must lie in 0..255");
  }
  const int height = font.pixel_height;
  int max_width = 0;
  int width_bytes = 0;
  for (const RasterGlyph& g : font.glyphs) {
    // The negative width is ruled out first, because the cast to an unsigned size would turn it
    // into a huge number.
    if (g.width < 0 || g.pixels.size() != static_cast<std::size_t>(g.width) * height) {
      throw std::invalid_argument("font " + font.face_name + ": glyph pixels do not match");
    }
    max_width = std::max(max_width, g.width);
    width_bytes += ByteColumns(g.width);
  }
  // The header's row width must be even, so a sum of 7 is stored as 8. Only this figure is
  // rounded; the bitmaps get no padding.
  width_bytes += width_bytes % 2;

  std::vector<uint8_t> out(kHeaderSize + 4 * (count + 1), 0);
  const std::size_t bits_offset = out.size();
  std::vector<std::size_t> offsets;
  for (const RasterGlyph& g : font.glyphs) {
    // Counted from the start of the resource, not of the bitmaps. A glyph of width 0 adds no bytes
    // and shares its offset with the next one.
    offsets.push_back(out.size());
    // Bytes run down a column of eight pixels before moving right: a glyph 10 wide and 12 high
    // gives 24 bytes, the first 12 holding pixels 0 to 7 of each row.
    for (int m = 0; m < ByteColumns(g.width); ++m) {
      for (int r = 0; r < height; ++r) {
        unsigned byte = 0;
        for (int b = 0; b < 8; ++b) {
          const int x = 8 * m + b;
          if (x < g.width && g.pixels[static_cast<std::size_t>(r) * g.width + x] != 0) {
            // The leftmost pixel is the top bit. In the second column of a 10-wide glyph only x =
            // 8 and 9 can be set (0x80, 0x40); the width test keeps the rest clear and stops reads
            // from running into the next row.
            byte |= 0x80u >> b;
          }
        }
        out.push_back(static_cast<uint8_t>(byte));
      }
    }
  }
  const std::size_t face_offset = out.size();
  AppendString(out, font.face_name);
  // Must come before the character table is filled, as its glyph offsets are 16-bit and would
  // otherwise wrap.
  if (out.size() >= 0x10000) {
    throw std::invalid_argument("font " + font.face_name + " is 64 KiB or larger");
  }

  // break_char is an index into glyphs, held to the last one if it is too large. The extra table
  // entry repeats this glyph's width and offset.
  const RasterGlyph& space = font.glyphs[std::min(font.break_char, count - 1)];
  for (int k = 0; k <= count; ++k) {
    const bool extra = k == count;
    Put16(out, kHeaderSize + 4 * k, extra ? space.width : font.glyphs[k].width);
    Put16(out, kHeaderSize + 4 * k + 2,
          extra ? offsets[std::min(font.break_char, count - 1)] : offsets[k]);
  }

  // The width of 'x' stands for the average; a font without that character falls back to its
  // widest glyph.
  int avg_width = max_width;
  if (font.first_char <= 'x' && 'x' <= font.last_char()) {
    avg_width = font.glyphs['x' - font.first_char].width;
  }

  Put16(out, 0, 0x0200);
  Put32(out, 2, static_cast<uint32_t>(out.size()));
  for (std::size_t i = 0; i < font.copyright.size() && i < 59; ++i) {
    out[6 + i] = static_cast<uint8_t>(font.copyright[i]);
  }
  Put16(out, 66, 0);  // raster
  Put16(out, 68, font.points);
  Put16(out, 70, 96);
  Put16(out, 72, 96);
  Put16(out, 74, font.ascent);
  Put16(out, 76, font.internal_leading);
  Put16(out, 78, font.external_leading);
  Put8(out, 80, font.italic ? 1 : 0);
  Put16(out, 83, font.weight);
  Put8(out, 85, font.char_set);
  Put16(out, 86, 0);  // proportional
  Put16(out, 88, height);
  Put8(out, 90, font.pitch_and_family);
  Put16(out, 91, avg_width);
  Put16(out, 93, max_width);
  Put8(out, 95, font.first_char);
  Put8(out, 96, font.last_char());
  // This and the break character are stored relative to first_char, unlike the two absolute codes
  // before them: '?' (63) in a font starting at 32 is 31.
  Put8(out, 97, font.default_char);
  Put8(out, 98, font.break_char);
  Put16(out, 99, width_bytes);
  Put32(out, 101, 0);
  Put32(out, 105, static_cast<uint32_t>(face_offset));
  Put32(out, 109, 0);
  Put32(out, 113, static_cast<uint32_t>(bits_offset));
  return out;
}

std::vector<uint8_t> BuildFontDirectory(const std::vector<RasterFont>& fonts) {
  std::vector<uint8_t> out;
  Append16(out, static_cast<unsigned>(fonts.size()));
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    const std::vector<uint8_t> resource = BuildFontResource(fonts[i]);
    // Ordinals start at 1 and must match the low bits of the resource ids that BuildFontFile
    // assigns.
    Append16(out, static_cast<unsigned>(i + 1));
    // The copy stops just before the bitmap offset, which the resource header holds at byte 113.
    out.insert(out.end(), resource.begin(), resource.begin() + 113);
    out.push_back(0);  // generic device
    AppendString(out, fonts[i].face_name);
  }
  return out;
}

std::vector<uint8_t> BuildNeFile(const std::string& module_name, const std::string& description,
                                 const std::vector<NeResourceType>& types,
                                 uint16_t alignment_shift) {
  constexpr std::size_t kNe = 0x40;
  // Resource offsets and lengths are stored in these units; a shift of 4 means 16 bytes.
  const std::size_t unit = std::size_t{1} << alignment_shift;
  std::vector<uint8_t> out(kNe + 0x40, 0);

  // Old-style header without a stub program: just enough to point at the NE header.
  out[0] = 'M';
  out[1] = 'Z';
  Put16(out, 0x02, 0x40);  // bytes in the last page
  Put16(out, 0x04, 1);     // pages
  Put16(out, 0x08, 4);     // header paragraphs
  Put16(out, 0x18, 0x40);  // relocation table offset: past the header
  Put32(out, 0x3C, kNe);

  // Resource table.
  const std::size_t resource_table = out.size();
  Append16(out, alignment_shift);
  std::vector<std::size_t> entry_positions;
  unsigned resource_count = 0;
  for (const NeResourceType& type : types) {
    Append16(out, type.type_id);
    Append16(out, static_cast<unsigned>(type.resources.size()));
    out.insert(out.end(), 4, 0);
    for (const NeResource& r : type.resources) {
      // Where the data will lie is unknown until all the tables are written, so the entry's place
      // is kept and its first two words are filled in at the end.
      entry_positions.push_back(out.size());
      out.insert(out.end(), 12, 0);
      // Counted back from the end of the 12-byte entry: flags land at byte 4 and the id at byte 6,
      // after offset and length.
      Put16(out, out.size() - 8, r.flags);
      Put16(out, out.size() - 6, r.id);
      ++resource_count;
    }
  }
  // A type id of zero ends the list of types.
  Append16(out, 0);
  out.push_back(0);  // no resource name strings

  const std::size_t resident_names = out.size();
  AppendCounted(out, module_name);
  Append16(out, 0);
  out.push_back(0);

  // Empty module reference and imported-name tables, then an empty entry table.
  const std::size_t imported_names = out.size();
  out.push_back(0);
  const std::size_t entry_table = out.size();
  Append16(out, 0);

  const std::size_t non_resident = out.size();
  AppendCounted(out, description);
  Append16(out, 0);
  out.push_back(0);
  const std::size_t non_resident_size = out.size() - non_resident;

  Put8(out, kNe + 0x00, 'N');
  Put8(out, kNe + 0x01, 'E');
  Put8(out, kNe + 0x02, 5);
  Put8(out, kNe + 0x03, 10);
  Put16(out, kNe + 0x04, entry_table - kNe);
  Put16(out, kNe + 0x06, 2);
  Put16(out, kNe + 0x0C, 0x8300);
  Put16(out, kNe + 0x20, non_resident_size);
  Put16(out, kNe + 0x22, 0x40);  // no segments: the table is empty and sits right after
  Put16(out, kNe + 0x24, resource_table - kNe);
  Put16(out, kNe + 0x26, resident_names - kNe);
  // The module reference table has no entries, so it can share its offset with the imported names.
  Put16(out, kNe + 0x28, imported_names - kNe);
  Put16(out, kNe + 0x2A, imported_names - kNe);
  // Counted from the start of the file, whereas the table offsets above are relative to the NE
  // header.
  Put32(out, kNe + 0x2C, static_cast<uint32_t>(non_resident));
  Put16(out, kNe + 0x32, alignment_shift);
  Put16(out, kNe + 0x34, resource_count);
  Put8(out, kNe + 0x36, 2);  // Windows
  Put16(out, kNe + 0x3E, 0x0300);

  // Walks entry_positions in step with the data, so these loops must visit resources in the same
  // order as those that made the entries.
  std::size_t i = 0;
  for (const NeResourceType& type : types) {
    for (const NeResource& r : type.resources) {
      PadTo(out, unit);
      // Rounds up: 17 bytes in 16-byte units count as 2.
      const std::size_t units = (r.data.size() + unit - 1) / unit;
      if (out.size() / unit > 0xFFFF || units > 0xFFFF) {
        throw std::invalid_argument("resource beyond what a 16-bit offset can address");
      }
      Put16(out, entry_positions[i], static_cast<unsigned>(out.size() / unit));
      Put16(out, entry_positions[i] + 2, static_cast<unsigned>(units));
      out.insert(out.end(), r.data.begin(), r.data.end());
      ++i;
    }
  }
  // The last length was rounded up to whole units too, so the file has to extend to the end of its
  // final unit.
  PadTo(out, unit);
  return out;
}

std::vector<uint8_t> BuildFontFile(const std::string& module_name, const std::string& description,
                                   const std::vector<RasterFont>& fonts) {
  NeResourceType directory{kFontDirectoryType,
                           {NeResource{0x8001, 0x0C50, BuildFontDirectory(fonts)}}};
  NeResourceType font_type{kFontResourceType, {}};
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    // The high bit marks a numeric id rather than a name offset; the first font gets 0x8001,
    // matching ordinal 1 in the directory.
    font_type.resources.push_back(
        NeResource{static_cast<uint16_t>(0x8000 | (i + 1)), 0x1C30, BuildFontResource(fonts[i])});
  }
  return BuildNeFile(module_name, description, {directory, font_type});
}

}  // namespace tob::fontmini
