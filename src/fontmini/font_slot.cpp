/*
 * Decodes a font's size, height and character range from its raw header bytes, low byte first.
 */
#include "fontmini/font_mini.h"

namespace tob::fontmini {

namespace {

uint16_t Word(const std::array<uint8_t, kHeaderSize>& h, int at) {
  return static_cast<uint16_t>(h[at] | (h[at + 1] << 8));
}

}  // namespace

int64_t FontSlot::ResourceSize() const {
  // Unsigned halves keep a high word of 0x8000 or more from overflowing int when shifted.
  return static_cast<int64_t>(static_cast<uint32_t>(Word(header, 2)) |
                              (static_cast<uint32_t>(Word(header, 4)) << 16));
}

int16_t FontSlot::PixelHeight() const { return static_cast<int16_t>(Word(header, 88)); }
uint8_t FontSlot::FirstChar() const { return header[95]; }
uint8_t FontSlot::LastChar() const { return header[96]; }
// DrawGlyph takes this as a glyph index counted from FirstChar, not a character code.
uint8_t FontSlot::DefaultChar() const { return header[97]; }

}  // namespace tob::fontmini
