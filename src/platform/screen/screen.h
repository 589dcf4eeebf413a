#pragma once
// The EGA screen: two graphics pages of 640 x 350 attributes (0..15) shown through 16 palette
// registers, text cells of 8 x 14 pixels on the graphics screen, and the 80 x 25 / 40 x 25 text
// modes. The game reads its board back from these pixels, so every operation here is exact and
// deterministic; the backends only turn the shown screen into colours.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/ega.h"
#include "platform/screen/flood_fill.h"

namespace tob {

class RecordReader;
class RecordWriter;
class Trace;

enum class ScreenMode { kText80, kText40, kGraphics };

// A rectangle of the 640 x 350 picture, half-open: x0 <= x < x1, y0 <= y < y1.
struct ScreenRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool operator==(const ScreenRect&) const = default;
  // The smallest rectangle holding both (an empty one adds nothing). Inline: a fill adds each
  // span it paints.
  void Add(const ScreenRect& other) {
    if (other.empty()) return;
    if (empty()) {
      *this = other;
      return;
    }
    x0 = std::min(x0, other.x0);
    y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1);
    y1 = std::max(y1, other.y1);
  }
  // Limited to the picture.
  ScreenRect Clipped() const {
    const ScreenRect r{std::max(x0, 0), std::max(y0, 0), std::min(x1, kScreenWidth),
                       std::min(y1, kScreenHeight)};
    return r.empty() ? ScreenRect{} : r;
  }
};
inline constexpr ScreenRect kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

class Screen {
 public:
  explicit Screen(Trace* trace = nullptr);

  // What the display can do; the headless runner models lesser displays with these.
  void SetDisplayCaps(bool has_graphics_mode, bool has_palette_registers);

  // --- Modes and pages -----------------------------------------------------------------------
  // Selects 640 x 350 x 16 with the given drawn and shown pages (0 or 1). Coming from a text
  // mode clears both pages and restores the default EGA palette; reselecting it while already
  // in graphics mode only changes the pages and keeps their pictures. Throws
  // MachineError(kIllegalFunctionCall) when the display has no such mode.
  void SetGraphicsMode(int drawn_page, int shown_page);
  // Selects the 80- or 40-column text mode: cells blank in 7 on 0, cursor at 1,1, visible.
  void SetTextMode(int columns);
  ScreenMode mode() const { return mode_; }
  int drawn_page() const { return drawn_; }
  int shown_page() const { return shown_; }
  int text_columns() const;  // 80 in graphics mode and text80, 40 in text40

  // Loads all 16 palette registers from registers[0..15] (EGA 6-bit colours). Returns false,
  // changing nothing, when the display has no palette registers.
  bool LoadPalette(const int16_t* registers);
  const std::array<uint8_t, 16>& palette() const { return palette_; }

  void CopyPage(int from, int to);  // pixels and text shadow
  void ClearPage(int page);         // attribute 0, shadow blank
  // Clears what text output goes to: the drawn page in graphics mode (to 0), the text cells in
  // the current background colour in a text mode. The cursor goes to row 1, column 1.
  void Clear();

  // --- Pixels, on the drawn page; all silently clipped at the screen edge -------------------
  void SetPixel(int x, int y, int colour);
  int GetPixel(int x, int y) const;  // -1 outside the screen
  int GetPixelOnPage(int page, int x, int y) const;
  // Style: a 16-pixel pattern repeating from its most significant bit; a 0 bit leaves the pixel.
  void Line(int x1, int y1, int x2, int y2, int colour, uint16_t style = 0xFFFF);
  void Box(int x1, int y1, int x2, int y2, int colour, uint16_t style = 0xFFFF);
  void FilledBox(int x1, int y1, int x2, int y2, int colour);
  // Aspect is vertical / horizontal radius: below 1 the radius is the horizontal one, above 1
  // the vertical one.
  void Ellipse(int cx, int cy, double radius, int colour, double aspect = kDefaultAspect);
  // Fills the region around the seed up to pixels of the border colour. A seed on the border
  // fills nothing; fill equal to border works.
  void FloodFill(int x, int y, int fill, int border);
  // Like FloodFill, with a pattern chosen by the tile number instead of one colour.
  void TiledFill(int x, int y, int tile, int border);
  // Copies a rectangle of attributes (indices[(y - rect.y0) * pitch + (x - rect.x0)], low four
  // bits) onto the drawn page: a room's guest shows the host's picture this way.
  void PutPixels(const ScreenRect& rect, const uint8_t* indices, int pitch);

  // --- Text ----------------------------------------------------------------------------------
  // Rows 1..25, columns 1..text_columns(); out-of-range values are clamped.
  void Locate(int row, int col);
  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }
  void SetTextColour(int foreground, int background);
  int text_foreground() const { return fg_; }
  int text_background() const { return bg_; }
  // Writes code page 437 bytes at the cursor and advances it. In graphics mode each glyph
  // replaces its 8 x 14 cell on the drawn page, in the foreground attribute over 0. At the end of
  // a row the cursor goes to the next row; writing the last cell of row 25 never scrolls.
  void Print(std::string_view cp437);
  void SetCursorVisible(bool visible);
  bool cursor_visible() const { return cursor_visible_; }
  void SetCursorShape(int start_line, int end_line);
  int cursor_start() const { return cursor_start_; }
  int cursor_end() const { return cursor_end_; }

  // --- Text shadow: the character last printed in each cell -----------------------------------
  // Graphics mode: per page. Text modes: the text screen (page argument ignored).
  int CharAt(int page, int row, int col) const;    // byte value; 32 for a never-written cell
  int ColourAt(int page, int row, int col) const;  // foreground of the last print there
  std::string RowText(int page, int row) const;    // all columns of the row
  std::string ShownRowText(int row) const;
  // Sets the characters remembered for a row's cells from column 1 (no pixel changes): a room's
  // guest, whose picture comes as pixels, knows its rows' words this way.
  void SetRowText(int page, int row, std::string_view cp437);

  // --- Presentation --------------------------------------------------------------------------
  // Changes whenever anything that could alter the shown picture changes.
  uint64_t generation() const { return generation_; }
  // The shown screen as 0x00RRGGBB, 640 x 350, row by row. cursor_on draws the text-mode cursor.
  void RenderRgb(uint32_t* out, bool cursor_on = false) const;
  // Only the pixels of rect, written where they stand in a picture of out_pitch pixels a row
  // (out[0] being the picture's pixel (0, 0)); the rest of out is left alone.
  void RenderRgbRect(uint32_t* out, int out_pitch, const ScreenRect& rect,
                     bool cursor_on = false) const;
  // The same pixels as colour indices 0..15 (the palette register each one is shown through),
  // in graphics and text modes alike: what a room sends its guests.
  void RenderIndexRect(uint8_t* out, int out_pitch, const ScreenRect& rect,
                       bool cursor_on = false) const;

  // The part of the shown picture that may differ from what it was at the last ClearChanged():
  // whatever draws on the shown page or text screen marks what it touched (a glyph printed over
  // the same glyph marks nothing), and whatever changes the whole picture (a mode, the palette,
  // another page shown or copied in) marks all of it. A host shows a change by redrawing only
  // this rectangle.
  const ScreenRect& changed() const { return changed_; }
  void ClearChanged() { changed_ = ScreenRect{}; }
  // Where the text-mode cursor is drawn: its cell (empty in graphics mode, which has none).
  ScreenRect CursorRect() const;

  const uint8_t* page_pixels(int page) const { return pages_[page].data(); }

  // --- A kept game (screen_record.cpp) -----------------------------------------------------
  // Everything the program can see of the screen: mode, pages, text shadow, palette, cursor,
  // text colours; not what the display can do. Restore checks every value and changes nothing
  // when the record is refused (RecordError); after it the whole picture counts as changed.
  void Save(RecordWriter& out) const;
  void Restore(RecordReader& in);

 private:
  struct Cell {
    uint8_t ch = 32;
    uint8_t fg = 7;
    uint8_t bg = 0;
  };
  void Touch() { ++generation_; }
  template <typename Pixel>
  void RenderRect(Pixel* out, int out_pitch, const ScreenRect& area, bool cursor_on,
                  const std::array<Pixel, 16>& colours) const;
  // The picture changed in rect (clipped here); MarkDrawn only when the drawn page is shown.
  void Mark(const ScreenRect& rect) { changed_.Add(rect.Clipped()); }
  void MarkDrawn(const ScreenRect& rect) {
    if (mode_ == ScreenMode::kGraphics && drawn_ == shown_) Mark(rect);
  }
  void MarkAll() { changed_ = kWholeScreen; }
  ScreenRect CellRect(int row, int col) const;  // the pixels of a text cell as shown
  void PutGlyph(int row, int col, uint8_t ch);
  // Draws a styled line whose pattern starts at bit `phase`; returns its length in pixels.
  int64_t StyledLine(int x1, int y1, int x2, int y2, int colour, uint16_t style, int64_t phase);
  void HorizontalRun(int64_t xa, int64_t xb, int64_t y, int colour);  // clipped
  const Cell* ShadowCell(int page, int row, int col) const;           // null outside

  Trace* trace_;
  bool has_graphics_ = true;
  bool has_palette_ = true;
  ScreenMode mode_ = ScreenMode::kText80;
  int drawn_ = 0;
  int shown_ = 0;
  std::array<uint8_t, 16> palette_{};
  std::array<std::vector<uint8_t>, kPageCount> pages_;
  std::array<std::vector<Cell>, kPageCount> shadow_;  // 25 x 80 per page
  std::vector<Cell> text_cells_;                      // 25 x 80 (40 used in text40)
  int row_ = 1;
  int col_ = 1;
  int fg_ = 7;
  int bg_ = 0;
  bool cursor_visible_ = true;
  int cursor_start_ = 12;
  int cursor_end_ = 13;
  uint64_t generation_ = 0;
  ScreenRect changed_ = kWholeScreen;
  FillScratch fill_scratch_;
};

// The code page 437 glyph of a byte: 14 rows, most significant bit leftmost.
const uint8_t* Cp437Glyph8x14(uint8_t ch);

// Draws the mouse driver's arrow with its tip at (x, y) over an RGB picture of 640 x 350.
void DrawPointerArrow(uint32_t* rgb, int x, int y);
// The pixels the arrow covers with its tip at (x, y), on the picture.
ScreenRect PointerArrowRect(int x, int y);

}  // namespace tob
