#pragma once
// FONTMINI: raster fonts read from a 16-bit Windows font file and drawn on the graphics screen,
// one pixel per bitmap bit, in four directions. One FontMini object holds the library's whole
// state for the run; the game keeps it beside its other library records and passes it in.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/machine.h"

namespace tob::fontmini {

inline constexpr int kHeaderSize = 118;  // a version-2 font header
inline constexpr int kMaxSlots = 10;     // FONT resources the registry can hold
inline constexpr int kBlockSize = 100;   // the glyph store is handed out in whole blocks
inline constexpr int kBlockCount = 429;  // 42,900 bytes shared by every loaded font
// Ten fonts of at most 42,900 bytes of glyphs each, with their headers and tables, fit in far
// less: a larger file is no font file of this game and is refused before anything is read.
inline constexpr uint64_t kMaxFontFileBytes = 1024 * 1024;
inline constexpr int16_t kHighestDrawSlot = 6;  // DrawTextInFont caps the slot to this

inline constexpr uint16_t kFontResourceType = 0x8008;

// Font error code values (nothing in the game reads the code).
inline constexpr int16_t kFontOk = 0;
inline constexpr int16_t kFontNotLoaded = 8;  // no font loaded, or a slot above the last loaded

// A font file the loader refuses: truncated, with offsets or sizes past its end, more fonts than
// the registry holds, more data than the glyph store holds, or a slot the file does not have.
// The message starts with the file name. The game does not catch it: the program ends with an
// error report. (A missing file raises the machine's own MachineError(kFileNotFound).)
class FontError : public MachineError {
 public:
  FontError(int code, const std::string& file_name, const std::string& reason)
      : MachineError(code, file_name + ": " + reason), file_name_(file_name) {}
  const std::string& file_name() const { return file_name_; }

 private:
  std::string file_name_;
};

// One FONT resource found in the file.
struct FontSlot {
  int16_t slot_number = 0;                    // its own number once its data is loaded; 0 before
  std::array<uint8_t, kHeaderSize> header{};  // copy of the resource's font header
  std::string file_name;                      // as given to the first LoadFont
  int16_t external_data = 0;                  // always 0: the data lies in the glyph store
  int32_t header_position = 0;                // 1-based file position of the first header byte
  int16_t first_block = 0;                    // glyph-store block where the data begins (1-based)
  int16_t data_offset = 0;                    // 0; meaningful only with external data
  int32_t data_size = 0;                      // bytes after the header that were loaded and checked

  // Header fields the library uses.
  int64_t ResourceSize() const;  // dfSize, offset 2: an unsigned 32-bit field
  int16_t PixelHeight() const;   // offset 88
  uint8_t FirstChar() const;     // offset 95
  uint8_t LastChar() const;      // offset 96
  uint8_t DefaultChar() const;   // offset 97, counted from the first character
};

// The library's font state: registry counters, the current slot and the pen settings.
struct FontState {
  int16_t registered_slots = 0;
  int16_t next_free_block = 0;
  int16_t last_loaded_slot = 0;  // also the highest slot number SelectFont accepts
  int16_t current_slot = 0;
  int16_t pixel_height = 0;
  int16_t first_char = 0, last_char = 0, default_char = 0;
  int16_t first_block = 0, data_offset = 0, external_data = 0;
  int32_t data_size = 0;  // of the current slot, so a glyph never reads past its own font
  bool colour_chosen = false;
  int16_t colour = 0;
  bool direction_chosen = false;
  int16_t direction = 0;
  bool no_translation = false;  // never set: characters above 127 are always translated
  int16_t advance_x = 0, advance_y = 0;
  // A logical coordinate window is never stored by this game; kept so the state is complete.
  bool window_saved = false;
  std::array<float, 4> window_corners{};
  bool screen_window = false;
};

// The glyph plotter's own copy of what it needs to draw.
struct GlyphPlotter {
  int16_t column_dx = 1, column_dy = 0;  // one pixel along the text
  int16_t row_dx = 0, row_dy = 1;        // one row down the glyph
  int16_t byte_column_dx = 8, byte_column_dy = 0;
  int16_t colour = 15;
  int16_t header_size = kHeaderSize;
  int16_t pixel_height = 0;
  int16_t first_char = 0, last_char = 0, default_char = 0;
};

class FontMini {
 public:
  bool registered = false;  // the first LoadFont has read the file's resource table
  FontState state;
  std::array<FontSlot, kMaxSlots> slots;  // slot n is slots[n - 1]
  std::vector<uint8_t> glyph_store;       // kBlockCount x kBlockSize once registered
  GlyphPlotter plotter;
  int16_t font_error = kFontOk;
};

// The first call registers file_name (reads its resource table: every FONT resource becomes a
// slot, numbered in table order). Every call with slot != 0 then copies that slot's character
// table and bitmaps into the next free blocks of the glyph store and makes it the last loaded
// slot. Later calls read the named file at the positions registered from the first one.
// Throws MachineError(kFileNotFound) for a missing file and FontError for a damaged one or a
// slot the file does not have.
void LoadFont(Machine& machine, FontMini& font, std::string_view file_name, int16_t& slot);

// Makes slot the current one: font_error = kFontNotLoaded and nothing else changes when it is
// above the last loaded slot (or was never loaded); below 1 it means slot 1.
void SelectFont(FontMini& font, int16_t slot);

// Colour := |colour|.
void SetTextColour(FontMini& font, int16_t colour);

// 0 right (also any value but 1..3), 1 up, 2 left upside down, 3 down.
void SetTextDirection(FontMini& font, int16_t direction);

// Draws text (code page 437 bytes) with (x, y) the top-left corner of the first character cell
// for direction 0, serving the machine's periodic event between characters. Out: the pen after
// the last character, out_y plus the pixel height. With no font loaded: font_error =
// kFontNotLoaded, nothing drawn, out values unchanged.
void DrawText(Machine& machine, FontMini& font, int16_t x, int16_t y, std::string_view text,
              int16_t& out_x, int16_t& out_y);

// Draws one character (already translated) of the current slot at (x, y) with the plotter's
// steps and colour; returns its width. A code outside the font draws the default character. A
// glyph whose table entry or bitmap lies outside the font's data draws nothing and returns 0.
int16_t DrawGlyph(Machine& machine, const FontMini& font, uint8_t code, int x, int y);

// Code page 437 to the fonts' Windows character set: 0..127 unchanged, 128..255 by table, 95
// for what has no equivalent.
uint8_t TranslateChar(uint8_t code);

// The game's call: caps slot to 6 (written back), clears the font error, selects the slot,
// direction 0, the colour, then DrawText.
void DrawTextInFont(Machine& machine, FontMini& font, std::string_view text, int16_t colour,
                    int16_t& slot, int16_t x, int16_t y, int16_t& out_x, int16_t& out_y);

}  // namespace tob::fontmini
