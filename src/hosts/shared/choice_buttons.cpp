/*
 * Offers the keys the game is waiting for as buttons in a band below the picture. LayOutChoices
 * makes the buttons in band coordinates; ChoiceBandMarks and DrawChoiceBand turn them into marks
 * at the picture's scale. LayOutWithBand divides the window between picture and band, and a click
 * goes back the other way, through WindowToBand and then ChoiceAt. Drawing and clicking must use
 * the same buttons and layout, or a click lands on another choice than the one shown.
 */
#include "hosts/shared/choice_buttons.h"

#include <algorithm>

#include "hosts/shared/overlay_raster.h"
#include "platform/input/keyboard.h"
#include "platform/screen/ega.h"

namespace tob::hosts {
namespace {

constexpr int kMargin = 6;
constexpr int kGap = 6;
constexpr int kWidestButton = 150;
constexpr uint32_t kFace = 0x2A2A60;
constexpr uint32_t kBandGround = 0x000000;
constexpr uint32_t kEdge = 0x9090A0;
constexpr uint32_t kDefaultEdge = 0xFFFFFF;

// The marker colours as the board shows them, with the shapes the symbols aid gives them.
struct ColourFace {
  char key;
  uint32_t rgb;
  MarkShape shape;
};
constexpr ColourFace kColourFaces[] = {{'G', 0x00AA00, MarkShape::kCircle},
                                       {'P', 0xAA00AA, MarkShape::kTriangle},
                                       {'B', 0x00AAFF, MarkShape::kSquare},
                                       {'R', 0xFF5555, MarkShape::kPlus}};

// Towards each corner of the board, by its menu digit: top left, top right, bottom right,
// bottom left.
int CornerArrow(char digit) {
  // Directions count eighths of a turn clockwise from 0 for up, as in MoveArrow, so the diagonals
  // are the odd numbers. -1 means no arrow.
  switch (digit) {
    case '1':
      return 7;
    case '2':
      return 1;
    case '3':
      return 3;
    case '4':
      return 5;
    default:
      return -1;
  }
}

int MoveArrow(const std::string& key) {
  // An arrow key is two bytes, a zero and then its scan code; other keys that end a move get no
  // arrow.
  if (key.size() != 2 || key[0] != '\0') return -1;
  switch (static_cast<uint8_t>(key[1])) {
    case scan::kUp:
      return 0;
    case scan::kRight:
      return 2;
    case scan::kDown:
      return 4;
    case scan::kLeft:
      return 6;
    default:
      return -1;
  }
}

ChoiceButton ButtonFor(const Awaiting& awaiting, const AwaitedKey& k) {
  ChoiceButton b;
  b.key = k.key;
  b.label = k.label;
  b.face = kFace;
  // Without a default no button is marked, not even one whose own key is empty.
  b.is_default = !awaiting.default_key.empty() && k.key == awaiting.default_key;
  if (awaiting.kind == WaitKind::kColour && k.key.size() == 1) {
    for (const ColourFace& c : kColourFaces) {
      if (c.key != k.key[0]) continue;
      b.face = c.rgb;
      b.symbol = c.shape;
    }
  } else if (awaiting.kind == WaitKind::kCorner && k.key.size() == 1) {
    b.arrow = CornerArrow(k.key[0]);
  } else if (awaiting.kind == WaitKind::kMove) {
    b.arrow = MoveArrow(k.key);
  }
  return b;
}

// One row of equal buttons, centred.
void LayOutRow(std::vector<ChoiceButton>& buttons) {
  // There must be at least one button, since the width is divided by n; LayOutChoices returns
  // early on none. In a band 640 wide, five buttons get (640 - 12 - 24) / 5 = 120 each and start
  // at x = 8; four would get 152 and are held to 150.
  const int n = static_cast<int>(buttons.size());
  const int room = kChoiceBandWidth - 2 * kMargin - (n - 1) * kGap;
  const int w = std::min(kWidestButton, room / n);
  int x = (kChoiceBandWidth - (n * w + (n - 1) * kGap)) / 2;
  for (ChoiceButton& b : buttons) {
    b.x = x;
    b.y = kMargin;
    b.w = w;
    b.h = kChoiceBandHeight - 2 * kMargin;
    x += w + kGap;
  }
}

// The letter pad: A..J, K..T, then U..Z with Space, Backspace and Enter a third wider.
void LayOutPad(std::vector<ChoiceButton>& buttons) {
  constexpr int kPadGap = 4, kRows = 3, kPerRow = 10;
  const int row_h = (kChoiceBandHeight - 2 * kPadGap) / kRows;
  // One gap is added back because the last button in a row needs none after it. At a width of 640
  // a unit is 63.6, and the last row fills the same ten units: six letters and three keys of 4/3.
  const double unit = (kChoiceBandWidth - 2 * kPadGap + kPadGap) / double(kPerRow);
  double x = kPadGap;
  int row = 0, in_row = 0;
  for (ChoiceButton& b : buttons) {
    const bool letter = b.label.size() == 1;
    // Rows break by count, not by width; keys beyond the thirtieth would run on in the last row.
    if (in_row == kPerRow && row < kRows - 1) {
      ++row;
      in_row = 0;
      x = kPadGap;
    }
    const double width = letter ? unit : unit * 4 / 3;
    b.x = static_cast<int>(x);
    b.y = kPadGap + row * row_h;
    // Measured between rounded edges, so the gap stays 4 while widths vary by a pixel: the first
    // two letters get 59 and 60. x itself is kept unrounded, so errors do not add up along the
    // row.
    b.w = static_cast<int>(x + width) - b.x - kPadGap;
    b.h = row_h - kPadGap;
    x += width;
    ++in_row;
  }
}

bool Dark(uint32_t rgb) {
  const int r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
  // A weighted brightness from 0 to 255, green counting most. The red face 0xFF5555 comes to 136,
  // just dark enough for white ink.
  return (r * 3 + g * 6 + b) / 10 < 140;
}

uint32_t Shown(uint32_t rgb, const std::vector<Overlay::ColourSwap>& swaps) {
  SwapColours(swaps, &rgb, 1);
  return rgb;
}

}  // namespace

std::vector<ChoiceButton> LayOutChoices(const Awaiting& awaiting) {
  std::vector<ChoiceButton> buttons;
  for (const AwaitedKey& k : awaiting.keys) buttons.push_back(ButtonFor(awaiting, k));
  if (buttons.empty()) return buttons;
  if (awaiting.kind == WaitKind::kName) {
    LayOutPad(buttons);
  } else {
    LayOutRow(buttons);
  }
  return buttons;
}

std::vector<OverlayMark> ChoiceBandMarks(const std::vector<ChoiceButton>& buttons,
                                         const std::vector<Overlay::ColourSwap>& swaps) {
  std::vector<OverlayMark> marks;
  marks.push_back({MarkShape::kPanel, 0, 0, kChoiceBandWidth, kChoiceBandHeight, kBandGround, {}});
  for (const ChoiceButton& b : buttons) {
    const uint32_t face = Shown(b.face, swaps);
    // Chosen from the swapped colour, so the label stays readable when the color-blind palette
    // changes the face.
    const uint32_t ink = Dark(face) ? 0xFFFFFF : 0x000000;
    marks.push_back({MarkShape::kPanel, b.x, b.y, b.w, b.h, face, {}});
    marks.push_back(
        {MarkShape::kOutline, b.x, b.y, b.w, b.h, b.is_default ? kDefaultEdge : kEdge, {}});
    const int text_w = static_cast<int>(b.label.size()) * kCellWidth;
    const bool icon = b.symbol.has_value() || b.arrow >= 0;
    // With an icon the label goes under it; alone it sits in the middle.
    const int text_y = icon ? b.y + b.h - kCellHeight - 4 : b.y + (b.h - kCellHeight) / 2;
    if (icon) {
      // Half the button's width at most, and no more than three quarters of the height left above
      // the label.
      const int size = std::min(b.w / 2, (b.h - kCellHeight - 10) * 3 / 4);
      OverlayMark m;
      m.shape = b.symbol.value_or(MarkShape::kArrow);
      m.x = b.x + b.w / 2;
      m.y = b.y + (b.h - kCellHeight - 4) / 2 + 1;
      m.w = size;
      // For an arrow the height field carries the direction, 0 to 7.
      m.h = b.arrow >= 0 ? b.arrow : 0;
      m.colour = b.symbol ? 0x000000 : ink;
      marks.push_back(m);
    }
    marks.push_back({MarkShape::kText, b.x + (b.w - text_w) / 2, text_y, 0, 0, ink, b.label});
  }
  return marks;
}

void DrawChoiceBand(const std::vector<ChoiceButton>& buttons,
                    const std::vector<Overlay::ColourSwap>& swaps, int band_w, int picture_h,
                    int y0, int y1, uint32_t* out, int pitch) {
  // The scale comes from the whole picture's height, while y0 and y1 choose the rows to draw, so a
  // band can be drawn in parts.
  if (band_w <= 0 || picture_h <= 0 || y1 <= y0) return;
  // Marks at band coordinates drawn at the picture's scale: the band is a page 640 wide whose
  // rows are as tall as the picture's.
  hosts::DrawOverlayMarksPart(ChoiceBandMarks(buttons, swaps), out, pitch, band_w, picture_h,
                              {0, y0, band_w, y1});
}

// The right and bottom edges are outside, and a click in a gap gives null. The result points into
// buttons and is good only while that vector is unchanged.
const ChoiceButton* ChoiceAt(const std::vector<ChoiceButton>& buttons, int x, int y) {
  for (const ChoiceButton& b : buttons) {
    if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return &b;
  }
  return nullptr;
}

ChoiceLayout LayOutWithBand(int window_w, int window_h) {
  ChoiceLayout layout;
  if (window_w <= 0 || window_h <= 0) return layout;
  // The band takes the window's bottom, kChoiceBandHeight of the page's rows at the picture's
  // scale; the picture is letterboxed in what is left above it.
  const long total_rows = kScreenHeight + kChoiceBandHeight;
  long pic_h = static_cast<long>(window_h) * kScreenHeight / total_rows;
  // The picture is 4:3, so a narrow window limits its height: at 800 wide it is at most 600. The
  // band is then sized from this smaller height to keep the same scale.
  if (pic_h * 4 / 3 > window_w) pic_h = static_cast<long>(window_w) * 3 / 4;
  const int band_h = static_cast<int>(pic_h * kChoiceBandHeight / kScreenHeight);
  layout.picture = hosts::LetterboxRect(window_w, window_h - band_h);
  layout.band = {layout.picture.x, window_h - band_h, layout.picture.w, band_h};
  return layout;
}

bool WindowToBand(const ChoiceLayout& layout, int wx, int wy, int& bx, int& by) {
  const hosts::Rect& b = layout.band;
  // An empty band is turned away before the divisions below, and bx and by are left untouched
  // whenever the answer is false.
  if (b.w <= 0 || b.h <= 0 || wx < b.x || wy < b.y || wx >= b.x + b.w || wy >= b.y + b.h) {
    return false;
  }
  // Widened to long before multiplying. With a band 1280 wide at x = 100, wx = 740 gives 640 * 640
  // / 1280 = 320.
  bx = static_cast<int>(static_cast<long>(wx - b.x) * kChoiceBandWidth / b.w);
  by = static_cast<int>(static_cast<long>(wy - b.y) * kChoiceBandHeight / b.h);
  return true;
}

}  // namespace tob::hosts
