#pragma once
// The scanline region fill behind Screen::FloodFill and Screen::TiledFill.
#include <cstdint>
#include <vector>

#include "platform/ega.h"

namespace tob {

// Working memory of a fill, kept by the screen so that a fill allocates nothing after the first.
struct FillScratch {
  std::vector<uint8_t> done;     // one per pixel: already filled by this fill
  std::vector<int32_t> pending;  // seeds still to extend, as y * width + x
};

// Fills the four-connected region around (x, y) of a 640 x 350 page that contains no pixel of
// the border attribute, giving each pixel colour_of(x, y). A seed outside the page or on the
// border fills nothing. Pixels are tracked as done, not by colour, so a fill colour that equals
// the border colour or a pixel already in the fill colour cannot stop or loop the fill.
template <typename ColourOf>
void FillRegion(uint8_t* page, int x, int y, int border, FillScratch& s, ColourOf colour_of) {
  constexpr int W = kScreenWidth, H = kScreenHeight;
  if (x < 0 || y < 0 || x >= W || y >= H) return;
  if (page[y * W + x] == border) return;
  s.done.assign(static_cast<std::size_t>(W) * H, 0);
  s.pending.clear();
  auto open = [&](int i) { return page[i] != border && !s.done[i]; };
  s.pending.push_back(y * W + x);
  while (!s.pending.empty()) {
    int seed = s.pending.back();
    s.pending.pop_back();
    if (!open(seed)) continue;
    int row = seed / W;
    int start = row * W, end = start + W;  // end is one past the row
    int left = seed, right = seed;
    while (left > start && open(left - 1)) --left;
    while (right + 1 < end && open(right + 1)) ++right;
    for (int i = left; i <= right; ++i) {
      s.done[i] = 1;
      page[i] = static_cast<uint8_t>(colour_of(i - start, row) & 15);
    }
    // One seed per run of open pixels in the rows above and below the span.
    for (int other : {row - 1, row + 1}) {
      if (other < 0 || other >= H) continue;
      int shift = (other - row) * W;
      bool in_run = false;
      for (int i = left + shift; i <= right + shift; ++i) {
        if (open(i)) {
          if (!in_run) s.pending.push_back(i);
          in_run = true;
        } else {
          in_run = false;
        }
      }
    }
  }
}

// The colour of tile `tile` at screen pixel (x, y): tile = pattern * 256 + second colour * 16 +
// first colour, with patterns 1..8 from a fixed table of 8 x 8 two-colour patterns; any other
// tile (0..255, negative, or beyond pattern 8) is the plain first colour, tile & 15.
int TileColour(int tile, int x, int y);

}  // namespace tob
