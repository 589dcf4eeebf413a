#pragma once
// The choices the game waits for, as buttons a mouse or a finger can press: Yes and No, the
// spin modes by name, the colours in their own colour with their symbol, the corners and the
// move's directions as arrows, Continue, Spin, and a letter pad (A to Z, Space, Backspace,
// Enter) for names. They lie in a band below the picture, never over the board; a press gives
// the keyboard exactly the key of its choice. Shared by every host that draws them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/shared/letterbox.h"
#include "platform/published/awaiting.h"
#include "platform/published/overlay.h"
#include "platform/screen/ega.h"

namespace tob::hosts {

// The band's size in the page's units: as wide as the page, and this many of its rows high
// (drawn at the picture's scale, so its texts are the size of the game's).
inline constexpr int kChoiceBandWidth = 640;
inline constexpr int kChoiceBandHeight = 84;

struct ChoiceButton {
  std::string key;                  // what the press gives the keyboard (see awaiting.h)
  std::string label;                // what it says
  int x = 0, y = 0, w = 0, h = 0;   // its place in the band
  uint32_t face = 0;                // 0xRRGGBB
  std::optional<MarkShape> symbol;  // a colour's shape
  int arrow = -1;                   // a direction in eighths of a turn from up, clockwise
  bool is_default = false;          // what Enter alone would choose
};

// The buttons of a description; none when it offers nothing to press.
std::vector<ChoiceButton> LayOutChoices(const Awaiting& awaiting);

// The band's marks, at band coordinates; colours are shown through the display swaps (the
// colour-blind palette) so that a colour button matches its colour on the board.
std::vector<OverlayMark> ChoiceBandMarks(const std::vector<ChoiceButton>& buttons,
                                         const std::vector<Overlay::ColourSwap>& swaps);

// Draws rows y0 .. y1 of the band, for a picture picture_h pixels high above it (the band's
// scale), band_w pixels wide, into out (pitch pixels a row, out[0] the band's pixel (0, y0)).
void DrawChoiceBand(const std::vector<ChoiceButton>& buttons,
                    const std::vector<Overlay::ColourSwap>& swaps, int band_w, int picture_h,
                    int y0, int y1, uint32_t* out, int pitch);
// The band's height in pixels under a picture picture_h pixels high.
inline int ChoiceBandPixels(int picture_h) { return picture_h * kChoiceBandHeight / kScreenHeight; }

// The button at band position x, y; nothing between buttons or off the band.
const ChoiceButton* ChoiceAt(const std::vector<ChoiceButton>& buttons, int x, int y);

// Where picture and band go in a window: the band along the window's bottom, as wide as the
// picture, and the 4:3 picture as large as fits above it.
struct ChoiceLayout {
  hosts::Rect picture;
  hosts::Rect band;
};
ChoiceLayout LayOutWithBand(int window_w, int window_h);
// A window position to band coordinates; false when it is not on the band.
bool WindowToBand(const ChoiceLayout& layout, int wx, int wy, int& bx, int& by);

}  // namespace tob::hosts
