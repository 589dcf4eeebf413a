// Drawing text with the loaded fonts: slot selection, pen settings and the glyph plotter.
#include <algorithm>
#include <cstdlib>

#include "fontmini/font_mini.h"

namespace tob::fontmini {

namespace {

struct Steps {
  int16_t column_dx, column_dy, row_dx, row_dy;
};

// Direction 0 right, 1 up (a quarter turn anticlockwise), 2 left (upside down), 3 down.
constexpr Steps kDirections[4] = {{1, 0, 0, 1}, {0, -1, 1, 0}, {-1, 0, 0, -1}, {0, 1, -1, 0}};

uint16_t WordAt(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

int16_t Saturate(int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

}  // namespace

void SelectFont(FontMini& font, int16_t slot) {
  FontState& s = font.state;
  if (slot > s.last_loaded_slot) {
    font.font_error = kFontNotLoaded;
    return;
  }
  const int n = slot < 1 ? 1 : (std::abs(slot - 1) % s.last_loaded_slot) + 1;
  const FontSlot& chosen = font.slots[n - 1];
  // A slot that is registered but was never loaded has no data in the store to draw from.
  if (chosen.slot_number == 0) {
    font.font_error = kFontNotLoaded;
    return;
  }
  s.current_slot = static_cast<int16_t>(n);
  s.pixel_height = chosen.PixelHeight();
  s.first_char = chosen.FirstChar();
  s.last_char = chosen.LastChar();
  s.default_char = chosen.DefaultChar();
  s.first_block = chosen.first_block;
  s.data_offset = chosen.data_offset;
  s.external_data = chosen.external_data;
  s.data_size = chosen.data_size;

  GlyphPlotter& p = font.plotter;
  p.header_size = kHeaderSize;
  p.pixel_height = s.pixel_height;
  p.first_char = s.first_char;
  p.last_char = s.last_char;
  p.default_char = s.default_char;
}

void SetTextColour(FontMini& font, int16_t colour) {
  font.state.colour = Saturate(std::abs(static_cast<int>(colour)));
  font.plotter.colour = font.state.colour;
  font.state.colour_chosen = true;
}

void SetTextDirection(FontMini& font, int16_t direction) {
  const int d = direction >= 1 && direction <= 3 ? direction : 0;
  const Steps& st = kDirections[d];
  FontState& s = font.state;
  GlyphPlotter& p = font.plotter;
  s.advance_x = st.column_dx;
  s.advance_y = st.column_dy;
  p.column_dx = st.column_dx;
  p.column_dy = st.column_dy;
  p.row_dx = st.row_dx;
  p.row_dy = st.row_dy;
  p.byte_column_dx = static_cast<int16_t>(8 * st.column_dx);
  p.byte_column_dy = static_cast<int16_t>(8 * st.column_dy);
  s.direction = static_cast<int16_t>(d);
  s.direction_chosen = true;
}

int16_t DrawGlyph(Machine& machine, const FontMini& font, uint8_t code, int x, int y) {
  const FontState& s = font.state;
  const GlyphPlotter& p = font.plotter;
  if (s.first_block < 1 || font.glyph_store.empty()) return 0;
  const long base = static_cast<long>(s.first_block - 1) * kBlockSize;
  const long size = s.data_size;
  if (base < 0 || base + size > static_cast<long>(font.glyph_store.size())) return 0;
  const uint8_t* data = font.glyph_store.data() + base;

  const int k =
      (code >= p.first_char && code <= p.last_char) ? code - p.first_char : p.default_char;
  if (k < 0 || 4L * k + 4 > size) return 0;
  const int width = WordAt(data + 4 * k);
  const long offset = static_cast<long>(WordAt(data + 4 * k + 2)) - p.header_size;
  const int height = p.pixel_height;
  // A zero-width glyph, or one whose bitmap is not inside its own font, draws nothing.
  if (width <= 0 || width > 32767 || height < 0) return 0;
  const long columns = (width + 7) / 8;
  if (offset < 0 || offset + columns * height > size) return 0;

  Screen& screen = machine.screen();
  const uint8_t* bits = data + offset;
  for (int m = 0; 8 * m < width; ++m) {
    const int column_x = x + m * p.byte_column_dx;
    const int column_y = y + m * p.byte_column_dy;
    const int bit_count = std::min(8, width - 8 * m);
    for (int r = 0; r < height; ++r) {
      unsigned byte = *bits++;
      int px = column_x + r * p.row_dx;
      int py = column_y + r * p.row_dy;
      // Stops as soon as the remaining bits of the byte are all clear.
      for (int b = 0; b < bit_count && (byte & 0xFF) != 0; ++b) {
        if (byte & 0x80) screen.SetPixel(px, py, p.colour);
        byte <<= 1;
        px += p.column_dx;
        py += p.column_dy;
      }
    }
  }
  return static_cast<int16_t>(width);
}

void DrawText(Machine& machine, FontMini& font, int16_t x, int16_t y, std::string_view text,
              int16_t& out_x, int16_t& out_y) {
  FontState& s = font.state;
  if (s.last_loaded_slot <= 0) {
    font.font_error = kFontNotLoaded;
    return;
  }
  if (!s.colour_chosen) SetTextColour(font, 15);
  if (!s.direction_chosen) SetTextDirection(font, 0);
  // Nothing chosen yet: draw with the font loaded last rather than with no font at all.
  if (s.current_slot == 0) SelectFont(font, s.last_loaded_slot);

  // No logical coordinate window is ever set, so (x, y) are screen pixels already.
  int px = x;
  int py = y;
  bool first = true;
  for (char ch : text) {
    if (!first) machine.ServePeriodic();
    first = false;
    uint8_t c = static_cast<uint8_t>(ch);
    if (!s.no_translation) c = TranslateChar(c);
    const int w = DrawGlyph(machine, font, c, px, py);
    px += s.advance_x * w;
    py += s.advance_y * w;
  }
  out_x = Saturate(px);
  out_y = Saturate(py + s.pixel_height);
}

void DrawTextInFont(Machine& machine, FontMini& font, std::string_view text, int16_t colour,
                    int16_t& slot, int16_t x, int16_t y, int16_t& out_x, int16_t& out_y) {
  if (slot > kHighestDrawSlot) slot = kHighestDrawSlot;
  font.font_error = kFontOk;
  SelectFont(font, slot);
  SetTextDirection(font, 0);
  SetTextColour(font, colour);
  DrawText(machine, font, x, y, text, out_x, out_y);
}

}  // namespace tob::fontmini
