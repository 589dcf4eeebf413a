#include "platform/screen/screen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/errors.h"
#include "platform/record/byte_record.h"
#include "platform/screen/flood_fill.h"
#include "platform/screen/tile_patterns.h"
#include "platform/trace/trace.h"

namespace tob {

namespace {

// The palette the EGA BIOS loads with every mode set.
constexpr std::array<uint8_t, 16> kDefaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                     56, 57, 58, 59, 60, 61, 62, 63};
constexpr int kTextColumns = 80;
constexpr std::size_t kPagePixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;
constexpr std::size_t kCellCount = static_cast<std::size_t>(kTextRows) * kTextColumns;

bool ValidPage(int page) { return page >= 0 && page < kPageCount; }

// The eight pixels of a glyph row of bits (most significant leftmost) as bytes of 0xFF where a
// bit is set and 0 where it is not, leftmost first.
constexpr std::array<std::array<uint8_t, 8>, 256> kGlyphRowBytes = [] {
  std::array<std::array<uint8_t, 8>, 256> rows{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int gx = 0; gx < 8; ++gx) rows[bits][gx] = (bits & (0x80 >> gx)) != 0 ? 0xFF : 0;
  }
  return rows;
}();

// The rectangle from corner (xa, ya) to corner (xb, yb), both included, in any order and at any
// distance: only its part on the screen.
ScreenRect Span(int64_t xa, int64_t ya, int64_t xb, int64_t yb) {
  auto clamp = [](int64_t v, int limit) {
    return static_cast<int>(std::clamp<int64_t>(v, 0, limit));
  };
  return ScreenRect{clamp(std::min(xa, xb), kScreenWidth), clamp(std::min(ya, yb), kScreenHeight),
                    clamp(std::max(xa, xb) + 1, kScreenWidth),
                    clamp(std::max(ya, yb) + 1, kScreenHeight)};
}

}  // namespace

Screen::Screen(Trace* trace) : trace_(trace), palette_(kDefaultPalette) {
  for (auto& page : pages_) page.assign(kPagePixels, 0);
  for (auto& shadow : shadow_) shadow.assign(kTextRows * kTextColumns, Cell{});
  text_cells_.assign(kTextRows * kTextColumns, Cell{});
}

void Screen::SetDisplayCaps(bool has_graphics_mode, bool has_palette_registers) {
  has_graphics_ = has_graphics_mode;
  has_palette_ = has_palette_registers;
}

// --- Modes and pages -----------------------------------------------------------------------

void Screen::SetGraphicsMode(int drawn_page, int shown_page) {
  if (!has_graphics_)
    throw MachineError(kIllegalFunctionCall, "the display has no 640 x 350 graphics mode");
  if (!ValidPage(drawn_page) || !ValidPage(shown_page))
    throw MachineError(kIllegalFunctionCall, "no such display page");
  if (mode_ != ScreenMode::kGraphics || shown_page != shown_) MarkAll();
  if (mode_ != ScreenMode::kGraphics) {
    for (int p = 0; p < kPageCount; ++p) ClearPage(p);
    palette_ = kDefaultPalette;
    row_ = 1;
    col_ = 1;
  }
  mode_ = ScreenMode::kGraphics;
  drawn_ = drawn_page;
  shown_ = shown_page;
  Touch();
  if (trace_ != nullptr)
    trace_->Mode("graphics " + std::to_string(drawn_) + " " + std::to_string(shown_));
}

void Screen::SetTextMode(int columns) {
  if (columns != 40 && columns != 80)
    throw MachineError(kIllegalFunctionCall,
                       "no text mode with " + std::to_string(columns) + " columns");
  mode_ = columns == 40 ? ScreenMode::kText40 : ScreenMode::kText80;
  drawn_ = 0;
  shown_ = 0;
  palette_ = kDefaultPalette;
  fg_ = 7;
  bg_ = 0;
  text_cells_.assign(kTextRows * kTextColumns, Cell{});
  row_ = 1;
  col_ = 1;
  cursor_visible_ = true;
  cursor_start_ = 12;  // the mode set's underline cursor of the 14-line cell
  cursor_end_ = 13;
  MarkAll();
  Touch();
  if (trace_ != nullptr) trace_->Mode("text " + std::to_string(columns));
}

int Screen::text_columns() const { return mode_ == ScreenMode::kText40 ? 40 : kTextColumns; }

bool Screen::LoadPalette(const int16_t* registers) {
  bool ok = has_palette_ && registers != nullptr;
  if (ok) {
    std::array<uint8_t, 16> loaded;
    for (int i = 0; i < 16; ++i) loaded[i] = static_cast<uint8_t>(registers[i] & 63);
    if (loaded != palette_) MarkAll();
    palette_ = loaded;
    Touch();
  }
  if (trace_ != nullptr) trace_->Palette(ok);
  return ok;
}

void Screen::CopyPage(int from, int to) {
  if (!ValidPage(from) || !ValidPage(to) || from == to) return;
  std::memcpy(pages_[to].data(), pages_[from].data(), kPagePixels);
  shadow_[to] = shadow_[from];
  if (mode_ == ScreenMode::kGraphics && to == shown_) MarkAll();
  Touch();
  if (trace_ != nullptr) trace_->PageCopy(from, to);
}

void Screen::ClearPage(int page) {
  if (!ValidPage(page)) return;
  std::memset(pages_[page].data(), 0, kPagePixels);
  shadow_[page].assign(kTextRows * kTextColumns, Cell{});
  if (mode_ == ScreenMode::kGraphics && page == shown_) MarkAll();
  Touch();
}

void Screen::Clear() {
  if (mode_ == ScreenMode::kGraphics) {
    ClearPage(drawn_);
  } else {
    Cell blank;
    blank.fg = static_cast<uint8_t>(fg_);
    blank.bg = static_cast<uint8_t>(bg_);
    text_cells_.assign(kTextRows * kTextColumns, blank);
    MarkAll();
  }
  row_ = 1;
  col_ = 1;
  Touch();
}

// --- Pixels --------------------------------------------------------------------------------

void Screen::SetPixel(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  pages_[drawn_][y * kScreenWidth + x] = static_cast<uint8_t>(colour & 15);
  MarkDrawn(ScreenRect{x, y, x + 1, y + 1});
  Touch();
}

int Screen::GetPixel(int x, int y) const { return GetPixelOnPage(drawn_, x, y); }

int Screen::GetPixelOnPage(int page, int x, int y) const {
  if (!ValidPage(page) || x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return -1;
  return pages_[page][y * kScreenWidth + x];
}

namespace {

// Pixels of a line from (x1, y1) to (x2, y2), one per step along the longer axis; calls
// plot(index, x, y) only for steps whose major coordinate lies on the screen, so a line with
// far-away ends costs no more than one across the screen. Returns the number of steps.
template <typename Plot>
int64_t WalkLine(int x1, int y1, int x2, int y2, Plot plot) {
  int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  bool x_major = std::llabs(dx) >= std::llabs(dy);
  int64_t n = x_major ? std::llabs(dx) : std::llabs(dy);
  int64_t major0 = x_major ? x1 : y1;
  int64_t dmajor = x_major ? dx : dy;
  int64_t minor0 = x_major ? y1 : x1;
  int64_t dminor = x_major ? dy : dx;
  int64_t limit = x_major ? kScreenWidth - 1 : kScreenHeight - 1;
  int64_t step = dmajor >= 0 ? 1 : -1;
  // Steps i whose major coordinate major0 + step*i is within 0..limit.
  int64_t lo = 0, hi = n;
  if (step > 0) {
    lo = std::max<int64_t>(lo, -major0);
    hi = std::min<int64_t>(hi, limit - major0);
  } else {
    lo = std::max<int64_t>(lo, major0 - limit);
    hi = std::min<int64_t>(hi, major0);
  }
  if (lo > hi) return n + 1;
  // The minor coordinate of step i is the nearest one to i * |dminor| / n, halves rounding away
  // from the start: floor((2 i |dminor| + n) / 2n). Its numerator grows by 2 |dminor| a step and
  // |dminor| <= n, so the quotient grows by at most one a step: one division, at the first step,
  // then an error term. The first step may lie far along a line with far ends, where the
  // product needs more than 64 bits.
  const int64_t minor_sign = dminor < 0 ? -1 : 1;
  const int64_t rise = 2 * std::llabs(dminor), run = 2 * n;
  int64_t offset = 0, error = 0;  // error: the numerator's remainder, 0 <= error < run
  if (n > 0) {
    __extension__ using Wide = __int128;
    const Wide num = Wide{rise} * lo + n;
    offset = static_cast<int64_t>(num / run);
    error = static_cast<int64_t>(num % run);
  }
  int64_t major = major0 + step * lo;
  for (int64_t i = lo;; ++i) {
    const int64_t minor = minor0 + minor_sign * offset;
    if (x_major)
      plot(i, major, minor);
    else
      plot(i, minor, major);
    if (i == hi) break;
    major += step;
    error += rise;
    if (error >= run) {
      error -= run;
      ++offset;
    }
  }
  return n + 1;
}

bool StyleBit(uint16_t style, int64_t index) { return (style >> (15 - index % 16)) & 1; }

}  // namespace

int64_t Screen::StyledLine(int x1, int y1, int x2, int y2, int colour, uint16_t style,
                           int64_t phase) {
  // Solid rows and columns, the outlines of boxes and most brush strokes, need no walk.
  if (style == 0xFFFF && (y1 == y2 || x1 == x2)) {
    const int64_t n = std::max(std::llabs(int64_t{x2} - x1), std::llabs(int64_t{y2} - y1)) + 1;
    const ScreenRect r = Span(x1, y1, x2, y2);
    if (r.empty()) return n;
    uint8_t* page = pages_[drawn_].data();
    const auto c = static_cast<uint8_t>(colour & 15);
    if (y1 == y2) {
      std::memset(page + r.y0 * kScreenWidth + r.x0, c, static_cast<size_t>(r.x1 - r.x0));
    } else {
      for (int y = r.y0; y < r.y1; ++y) page[y * kScreenWidth + r.x0] = c;
    }
    return n;
  }
  return WalkLine(x1, y1, x2, y2, [&](int64_t i, int64_t x, int64_t y) {
    if (!StyleBit(style, phase + i)) return;
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
    pages_[drawn_][y * kScreenWidth + x] = static_cast<uint8_t>(colour & 15);
  });
}

void Screen::Line(int x1, int y1, int x2, int y2, int colour, uint16_t style) {
  StyledLine(x1, y1, x2, y2, colour, style, 0);
  MarkDrawn(Span(x1, y1, x2, y2));
  Touch();
}

void Screen::Box(int x1, int y1, int x2, int y2, int colour, uint16_t style) {
  int left = std::min(x1, x2), right = std::max(x1, x2);
  int top = std::min(y1, y2), bottom = std::max(y1, y2);
  // One pattern runs round the outline, and no corner is drawn twice (which would matter for
  // a style whose bits differ there).
  int64_t phase = StyledLine(left, top, right, top, colour, style, 0);
  if (bottom > top) {
    phase += StyledLine(right, top + 1, right, bottom, colour, style, phase);
    if (right > left) {
      phase += StyledLine(right - 1, bottom, left, bottom, colour, style, phase);
      if (bottom > top + 1) StyledLine(left, bottom - 1, left, top + 1, colour, style, phase);
    }
  }
  MarkDrawn(Span(left, top, right, bottom));
  Touch();
}

void Screen::FilledBox(int x1, int y1, int x2, int y2, int colour) {
  int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), kScreenWidth - 1);
  int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
  if (left > right || top > bottom) return;
  for (int y = top; y <= bottom; ++y)
    std::memset(&pages_[drawn_][y * kScreenWidth + left], colour & 15, right - left + 1);
  MarkDrawn(ScreenRect{left, top, right + 1, bottom + 1});
  Touch();
}

void Screen::HorizontalRun(int64_t xa, int64_t xb, int64_t y, int colour) {
  if (y < 0 || y >= kScreenHeight) return;
  xa = std::max<int64_t>(xa, 0);
  xb = std::min<int64_t>(xb, kScreenWidth - 1);
  if (xa > xb) return;
  std::memset(&pages_[drawn_][y * kScreenWidth + xa], colour & 15,
              static_cast<size_t>(xb - xa + 1));
  MarkDrawn(Span(xa, y, xb, y));
}

void Screen::Ellipse(int cx, int cy, double radius, int colour, double aspect) {
  if (!(radius >= 0) || !(aspect > 0) || !std::isfinite(radius) || !std::isfinite(aspect)) return;
  // Nothing larger than this can show a piece of outline that differs from a straight edge.
  radius = std::min(radius, 1.0e7);
  double rx = aspect < 1 ? radius : radius / aspect;
  double ry = aspect < 1 ? radius * aspect : radius;
  auto a = static_cast<int64_t>(std::llround(rx));
  auto b = static_cast<int64_t>(std::llround(ry));
  // Half-width of the outline on the row dy rows from the centre.
  auto half_width = [&](int64_t dy) -> int64_t {
    if (b == 0) return a;
    double t = static_cast<double>(dy) / static_cast<double>(b);
    return std::llround(static_cast<double>(a) * std::sqrt(std::max(0.0, 1.0 - t * t)));
  };
  // Each row's run reaches over to one pixel short of the row before, so consecutive rows
  // always touch at least diagonally: the outline is closed, and a fill of four-connected
  // pixels bounded by it stays inside.
  auto draw_row = [&](int64_t dy) {
    int64_t xa = half_width(dy);
    int64_t xb = dy == 0 ? xa : std::max(xa, half_width(dy - 1) - 1);
    if (b == 0) xa = 0;  // a flat ellipse is one line through the centre
    for (int64_t sy : {int64_t{cy} + dy, int64_t{cy} - dy}) {
      HorizontalRun(cx + xa, cx + xb, sy, colour);
      HorizontalRun(cx - xb, cx - xa, sy, colour);
      if (dy == 0) break;
    }
  };
  // Only the rows that can reach the screen: those below the centre (cy + dy on screen) and
  // those above it (cy - dy on screen), so a huge or far-away ellipse costs no more than a
  // screenful.
  const int64_t last = kScreenHeight - 1;
  int64_t below_lo = std::max<int64_t>(0, -int64_t{cy}), below_hi = std::min<int64_t>(b, last - cy);
  int64_t above_lo = std::max<int64_t>(0, int64_t{cy} - last), above_hi = std::min<int64_t>(b, cy);
  for (int64_t dy = below_lo; dy <= below_hi; ++dy) draw_row(dy);
  for (int64_t dy = above_lo; dy <= above_hi; ++dy)
    if (dy < below_lo || dy > below_hi) draw_row(dy);
  Touch();
}

void Screen::FloodFill(int x, int y, int fill, int border) {
  uint8_t* page = pages_[drawn_].data();
  ScreenRect filled;
  FillRegion(page, x, y, border & 15, fill_scratch_, [&](int row, int left, int right) {
    std::memset(page + row * kScreenWidth + left, fill & 15, static_cast<size_t>(right - left + 1));
    filled.Add(ScreenRect{left, row, right + 1, row + 1});
  });
  MarkDrawn(filled);
  Touch();
}

void Screen::TiledFill(int x, int y, int tile, int border) {
  uint8_t* page = pages_[drawn_].data();
  ScreenRect filled;
  FillRegion(page, x, y, border & 15, fill_scratch_, [&](int row, int left, int right) {
    for (int px = left; px <= right; ++px)
      page[row * kScreenWidth + px] = static_cast<uint8_t>(TileColour(tile, px, row) & 15);
    filled.Add(ScreenRect{left, row, right + 1, row + 1});
  });
  MarkDrawn(filled);
  Touch();
}

// --- Text ----------------------------------------------------------------------------------

void Screen::Locate(int row, int col) {
  const ScreenRect before = CursorRect();
  row_ = std::clamp(row, 1, kTextRows);
  col_ = std::clamp(col, 1, text_columns());
  if (CursorRect() != before) {
    Mark(before);
    Mark(CursorRect());
  }
  Touch();
}

void Screen::SetTextColour(int foreground, int background) {
  fg_ = foreground & 31;  // bit 4 is the text modes' blink bit
  bg_ = background & 15;
}

void Screen::PutGlyph(int row, int col, uint8_t ch) {
  Cell cell;
  cell.ch = ch;
  cell.fg = static_cast<uint8_t>(fg_);
  cell.bg = static_cast<uint8_t>(bg_);
  int index = (row - 1) * kTextColumns + (col - 1);
  if (mode_ != ScreenMode::kGraphics) {
    Cell& shown = text_cells_[index];
    if (shown.ch != cell.ch || shown.fg != cell.fg || shown.bg != cell.bg) {
      shown = cell;
      Mark(CellRect(row, col));
    }
    return;
  }
  cell.bg = 0;
  shadow_[drawn_][index] = cell;
  const uint8_t* glyph = Cp437Glyph8x14(ch);
  auto on = static_cast<uint8_t>(fg_ & 15);
  uint8_t* base =
      pages_[drawn_].data() + (row - 1) * kCellHeight * kScreenWidth + (col - 1) * kCellWidth;
  // A blinking cursor prints into its cell ten times a second; only a print that changes a
  // pixel there is a change of the picture. Each glyph row is its eight pixels at once: the
  // row's bits spread to bytes of 0xFF or 0, and those masked with the foreground in every byte.
  static_assert(kCellWidth == 8);
  const uint64_t on_everywhere = on * uint64_t{0x0101010101010101};
  bool changed = false;
  for (int gy = 0; gy < kCellHeight; ++gy) {
    uint8_t* line = base + gy * kScreenWidth;
    uint64_t pixels = 0, before = 0;
    std::memcpy(&pixels, kGlyphRowBytes[glyph[gy]].data(), sizeof pixels);
    pixels &= on_everywhere;
    std::memcpy(&before, line, sizeof before);
    changed |= before != pixels;
    std::memcpy(line, &pixels, sizeof pixels);
  }
  if (changed) MarkDrawn(CellRect(row, col));
}

ScreenRect Screen::CellRect(int row, int col) const {
  const int width = mode_ == ScreenMode::kText40 ? 2 * kCellWidth : kCellWidth;
  const int x = (col - 1) * width, y = (row - 1) * kCellHeight;
  return ScreenRect{x, y, x + width, y + kCellHeight};
}

ScreenRect Screen::CursorRect() const {
  if (mode_ == ScreenMode::kGraphics || !cursor_visible_) return ScreenRect{};
  return CellRect(row_, col_);
}

void Screen::Print(std::string_view cp437) {
  if (cp437.empty()) return;
  if (trace_ != nullptr) {
    int page = mode_ == ScreenMode::kGraphics ? drawn_ : 0;
    trace_->TextPrinted(page, row_, col_, fg_, cp437);
  }
  const ScreenRect cursor_before = CursorRect();
  int columns = text_columns();
  for (char c : cp437) {
    PutGlyph(row_, col_, static_cast<uint8_t>(c));
    if (col_ < columns) {
      ++col_;
    } else if (row_ < kTextRows) {
      col_ = 1;
      ++row_;
    }
    // The last cell of the screen keeps the cursor: nothing ever scrolls.
  }
  if (CursorRect() != cursor_before) {
    Mark(cursor_before);
    Mark(CursorRect());
  }
  Touch();
}

void Screen::SetCursorVisible(bool visible) {
  if (visible != cursor_visible_) {
    Mark(CursorRect());
    cursor_visible_ = visible;
    Mark(CursorRect());
  }
  Touch();
}

void Screen::SetCursorShape(int start_line, int end_line) {
  const int start = std::clamp(start_line, 0, 31), end = std::clamp(end_line, 0, 31);
  if (start != cursor_start_ || end != cursor_end_) Mark(CursorRect());
  cursor_start_ = start;
  cursor_end_ = end;
  Touch();
}

// --- Text shadow ---------------------------------------------------------------------------

const Screen::Cell* Screen::ShadowCell(int page, int row, int col) const {
  if (row < 1 || row > kTextRows || col < 1 || col > text_columns()) return nullptr;
  int index = (row - 1) * kTextColumns + (col - 1);
  if (mode_ != ScreenMode::kGraphics) return &text_cells_[index];
  if (!ValidPage(page)) return nullptr;
  return &shadow_[page][index];
}

int Screen::CharAt(int page, int row, int col) const {
  const Cell* cell = ShadowCell(page, row, col);
  return cell != nullptr ? cell->ch : 32;
}

int Screen::ColourAt(int page, int row, int col) const {
  const Cell* cell = ShadowCell(page, row, col);
  return cell != nullptr ? cell->fg : 0;
}

std::string Screen::RowText(int page, int row) const {
  std::string text;
  if (row < 1 || row > kTextRows) return text;
  const int columns = text_columns();
  // What CharAt gives for each column, read off the row's cells at once: a page that does not
  // exist reads as blanks.
  text.assign(static_cast<std::size_t>(columns), ' ');
  const Cell* cells = ShadowCell(page, row, 1);
  if (cells == nullptr) return text;
  for (int col = 0; col < columns; ++col) text[col] = static_cast<char>(cells[col].ch);
  return text;
}

std::string Screen::ShownRowText(int row) const { return RowText(shown_, row); }

void Screen::SetRowText(int page, int row, std::string_view cp437) {
  if (row < 1 || row > kTextRows) return;
  const int index = (row - 1) * kTextColumns;
  Cell* cells = nullptr;
  if (mode_ != ScreenMode::kGraphics) {
    cells = &text_cells_[index];
  } else if (ValidPage(page)) {
    cells = &shadow_[page][index];
  } else {
    return;
  }
  const std::size_t n =
      std::min<std::size_t>(cp437.size(), static_cast<std::size_t>(text_columns()));
  for (std::size_t col = 0; col < n; ++col) cells[col].ch = static_cast<uint8_t>(cp437[col]);
  Touch();
}

// --- Presentation --------------------------------------------------------------------------

void Screen::RenderRgb(uint32_t* out, bool cursor_on) const {
  RenderRgbRect(out, kScreenWidth, kWholeScreen, cursor_on);
}

template <typename Pixel>
void Screen::RenderRect(Pixel* out, int out_pitch, const ScreenRect& area, bool cursor_on,
                        const std::array<Pixel, 16>& colours) const {
  const ScreenRect r = area.Clipped();
  if (r.empty()) return;
  const auto& rgb = colours;
  auto line_at = [&](int y) { return out + static_cast<std::ptrdiff_t>(y) * out_pitch; };
  if (mode_ == ScreenMode::kGraphics) {
    for (int y = r.y0; y < r.y1; ++y) {
      const uint8_t* src = pages_[shown_].data() + y * kScreenWidth;
      Pixel* line = line_at(y);
      for (int x = r.x0; x < r.x1; ++x) line[x] = rgb[src[x]];
    }
    return;
  }
  const int scale = text_columns() == 40 ? 2 : 1;
  const int cell_width = kCellWidth * scale;
  for (int y = r.y0; y < r.y1; ++y) {
    const int row = y / kCellHeight, gy = y % kCellHeight;
    Pixel* line = line_at(y);
    for (int col = r.x0 / cell_width; col * cell_width < r.x1; ++col) {
      const Cell& cell = text_cells_[row * kTextColumns + col];
      const unsigned bits = Cp437Glyph8x14(cell.ch)[gy];
      const Pixel fg = rgb[cell.fg & 15], bg = rgb[cell.bg & 15];
      const int left = std::max(r.x0, col * cell_width);
      const int right = std::min(r.x1, (col + 1) * cell_width);
      for (int x = left; x < right; ++x)
        line[x] = (bits & (0x80u >> ((x - col * cell_width) / scale))) ? fg : bg;
    }
  }
  if (cursor_on && cursor_visible_) {
    // Shapes given in the 8-line terms of the colour adapter are stretched to the 14-line cell.
    int start = cursor_start_, end = cursor_end_;
    if (end <= 7) {
      start = start * kCellHeight / 8;
      end = (end + 1) * kCellHeight / 8 - 1;
    }
    start = std::min(start, kCellHeight - 1);
    end = std::min(end, kCellHeight - 1);
    const Cell& cell = text_cells_[(row_ - 1) * kTextColumns + (col_ - 1)];
    const Pixel colour = rgb[cell.fg & 15];
    const ScreenRect cursor_cell = CursorRect();
    const int y0 = std::max(r.y0, cursor_cell.y0 + start);
    const int y1 = std::min(r.y1, cursor_cell.y0 + end + 1);
    const int x0 = std::max(r.x0, cursor_cell.x0), x1 = std::min(r.x1, cursor_cell.x1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) line_at(y)[x] = colour;
  }
}

// --- A kept game ---------------------------------------------------------------------------------

void Screen::Save(RecordWriter& out) const {
  out.U8(static_cast<uint8_t>(mode_));
  out.U8(static_cast<uint8_t>(drawn_));
  out.U8(static_cast<uint8_t>(shown_));
  out.Bytes(palette_.data(), palette_.size());
  // Page 1 holds the clean board and page 0 the board as it stands: page 0 goes as its
  // difference from page 1, which is nothing but the markers, the spinner and the texts.
  out.Runs(pages_[1].data(), kPagePixels);
  std::vector<uint8_t> difference(kPagePixels);
  for (std::size_t i = 0; i < kPagePixels; ++i) difference[i] = pages_[0][i] ^ pages_[1][i];
  out.Runs(difference.data(), kPagePixels);
  auto cells = [&out](const std::vector<Cell>& v) {
    for (const Cell& c : v) {
      out.U8(c.ch);
      out.U8(c.fg);
      out.U8(c.bg);
    }
  };
  for (const auto& shadow : shadow_) cells(shadow);
  cells(text_cells_);
  out.U8(static_cast<uint8_t>(row_));
  out.U8(static_cast<uint8_t>(col_));
  out.U8(static_cast<uint8_t>(fg_));
  out.U8(static_cast<uint8_t>(bg_));
  out.Bool(cursor_visible_);
  out.U8(static_cast<uint8_t>(cursor_start_));
  out.U8(static_cast<uint8_t>(cursor_end_));
}

void Screen::Restore(RecordReader& in) {
  const uint8_t mode = in.U8();
  if (mode > static_cast<uint8_t>(ScreenMode::kGraphics)) throw RecordError("no such screen mode");
  const int drawn = in.U8(), shown = in.U8();
  if (drawn >= kPageCount || shown >= kPageCount) throw RecordError("no such display page");
  std::array<uint8_t, 16> palette{};
  in.Bytes(palette.data(), palette.size());
  if (std::any_of(palette.begin(), palette.end(), [](uint8_t v) { return v > 63; }))
    throw RecordError("a palette colour is not an EGA colour");
  std::array<std::vector<uint8_t>, kPageCount> pages;
  for (auto& page : pages) page.resize(kPagePixels);
  in.Runs(pages[1].data(), kPagePixels);
  in.Runs(pages[0].data(), kPagePixels);
  for (std::size_t i = 0; i < kPagePixels; ++i) {
    pages[0][i] ^= pages[1][i];
    if ((pages[0][i] | pages[1][i]) > 15) throw RecordError("a pixel is not an attribute");
  }
  auto cells = [&in](std::vector<Cell>& v) {
    v.resize(kCellCount);
    for (Cell& c : v) {
      c.ch = in.U8();
      c.fg = in.U8();
      c.bg = in.U8();
      if (c.fg > 31 || c.bg > 15) throw RecordError("a text cell's colour is out of range");
    }
  };
  std::array<std::vector<Cell>, kPageCount> shadow;
  for (auto& s : shadow) cells(s);
  std::vector<Cell> text_cells;
  cells(text_cells);
  const int row = in.U8(), col = in.U8(), fg = in.U8(), bg = in.U8();
  const bool cursor_visible = in.Bool();
  const int cursor_start = in.U8(), cursor_end = in.U8();
  if (row < 1 || row > kTextRows || col < 1 || col > 80 || fg > 31 || bg > 15 ||
      cursor_start > 31 || cursor_end > 31) {
    throw RecordError("the text cursor or colours are out of range");
  }

  mode_ = static_cast<ScreenMode>(mode);
  drawn_ = drawn;
  shown_ = shown;
  palette_ = palette;
  pages_ = std::move(pages);
  shadow_ = std::move(shadow);
  text_cells_ = std::move(text_cells);
  row_ = row;
  col_ = std::min(col, text_columns());
  fg_ = fg;
  bg_ = bg;
  cursor_visible_ = cursor_visible;
  cursor_start_ = cursor_start;
  cursor_end_ = cursor_end;
  MarkAll();
  Touch();
}

void Screen::RenderRgbRect(uint32_t* out, int out_pitch, const ScreenRect& area,
                           bool cursor_on) const {
  std::array<uint32_t, 16> rgb;
  for (int i = 0; i < 16; ++i) rgb[i] = EgaColourToRgb(palette_[i]);
  RenderRect(out, out_pitch, area, cursor_on, rgb);
}

void Screen::RenderIndexRect(uint8_t* out, int out_pitch, const ScreenRect& area,
                             bool cursor_on) const {
  static constexpr std::array<uint8_t, 16> kIndices = {0, 1, 2,  3,  4,  5,  6,  7,
                                                       8, 9, 10, 11, 12, 13, 14, 15};
  RenderRect(out, out_pitch, area, cursor_on, kIndices);
}

void Screen::PutPixels(const ScreenRect& area, const uint8_t* indices, int pitch) {
  const ScreenRect r = area.Clipped();
  if (r.empty()) return;
  Touch();
  uint8_t* page = pages_[drawn_].data();
  for (int y = r.y0; y < r.y1; ++y) {
    const uint8_t* src = indices + static_cast<std::ptrdiff_t>(y - area.y0) * pitch;
    uint8_t* line = page + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
    for (int x = r.x0; x < r.x1; ++x) line[x] = src[x - area.x0] & 15;
  }
  MarkDrawn(r);
}

}  // namespace tob
