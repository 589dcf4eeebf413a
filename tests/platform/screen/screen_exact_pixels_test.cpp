// Lines and fills drawn step by step must give exactly the pixels of their plain definitions:
// the board is read back pixel by pixel, so one pixel off changes the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/screen/screen.h"

namespace tob {
namespace {

using Page = std::vector<int>;

Page Pixels(const Screen& screen) {
  Page page(kScreenWidth * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) page[y * kScreenWidth + x] = screen.GetPixel(x, y);
  return page;
}

// The definition: one pixel per step i along the longer axis, at the minor coordinate nearest to
// i * dminor / n, halves rounding away from the start, the pattern bit i % 16 from the top.
void ReferenceLine(Page& page, int x1, int y1, int x2, int y2, int colour, uint16_t style) {
  __extension__ using Wide = __int128;
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  const int64_t major0 = x_major ? x1 : y1, minor0 = x_major ? y1 : x1;
  const int64_t dminor = x_major ? dy : dx, step = (x_major ? dx : dy) >= 0 ? 1 : -1;
  const int64_t limit = (x_major ? kScreenWidth : kScreenHeight) - 1;
  for (int64_t major = 0; major <= limit; ++major) {
    const int64_t i = (major - major0) * step;  // the step that reaches this major coordinate
    if (i < 0 || i > n || !((style >> (15 - i % 16)) & 1)) continue;
    int64_t offset = 0;
    if (n > 0)
      offset = static_cast<int64_t>((Wide{2} * i * std::llabs(dminor) + n) / (Wide{2} * n));
    const int64_t minor = minor0 + (dminor < 0 ? -offset : offset);
    const int64_t x = x_major ? major : minor, y = x_major ? minor : major;
    if (x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight)
      page[y * kScreenWidth + x] = colour;
  }
}

TEST(ExactPixels, LinesMatchTheirDefinition) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> near_x(-60, 700), near_y(-60, 410), colour(1, 15);
  std::uniform_int_distribution<int> far(-2000000000, 2000000000), pick(0, 9);
  const uint16_t styles[] = {0xFFFF, 0xF0F0, 0x8001, 0xAAAA, 0x1234};
  Screen screen;
  screen.SetGraphicsMode(0, 0);
  Page want(kScreenWidth * kScreenHeight, 0);
  for (int k = 0; k < 3000; ++k) {
    // Mostly lines near the screen, some with far ends, some flat or steep by construction.
    auto coord = [&](bool is_x) {
      return pick(rng) == 0 ? far(rng) : is_x ? near_x(rng) : near_y(rng);
    };
    int x1 = coord(true), y1 = coord(false), x2 = coord(true), y2 = coord(false);
    if (k % 7 == 0) y2 = y1;
    if (k % 11 == 0) x2 = x1;
    // Ties between the axes, in 64 bits: far ends would overflow the sum, so they keep their x.
    if (k % 13 == 0) {
      const int64_t tied = x1 + (int64_t{y2} - y1) / 2 * 2;
      if (std::llabs(tied) <= 2000000000) x2 = static_cast<int>(tied);
    }
    const int c = colour(rng);
    const uint16_t style = styles[k % 5];
    screen.Line(x1, y1, x2, y2, c, style);
    ReferenceLine(want, x1, y1, x2, y2, c, style);
    if (k % 100 == 99) {
      ASSERT_EQ(Pixels(screen), want) << "after line " << k << ": (" << x1 << "," << y1 << ")-("
                                      << x2 << "," << y2 << ") style " << std::hex << style;
    }
  }
}

// Four-connected neighbours, one at a time.
void ReferenceFill(Page& page, int x, int y, int fill, int border) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  std::vector<char> done(page.size(), 0);
  std::vector<int> todo{y * kScreenWidth + x};
  while (!todo.empty()) {
    const int at = todo.back();
    todo.pop_back();
    if (done[at] || page[at] == border) continue;
    done[at] = 1;
    const int px = at % kScreenWidth, py = at / kScreenWidth;
    if (px > 0) todo.push_back(at - 1);
    if (px < kScreenWidth - 1) todo.push_back(at + 1);
    if (py > 0) todo.push_back(at - kScreenWidth);
    if (py < kScreenHeight - 1) todo.push_back(at + kScreenWidth);
  }
  for (std::size_t i = 0; i < page.size(); ++i)
    if (done[i]) page[i] = fill;
}

TEST(ExactPixels, FillsOfNoisyPagesMatchTheirDefinition) {
  std::mt19937 rng(11);
  for (int density : {20, 45, 60}) {  // percent of border pixels: open, mazy, broken up
    Screen screen;
    screen.SetGraphicsMode(0, 0);
    std::uniform_int_distribution<int> percent(0, 99), other(0, 15), x(0, 639), y(0, 349);
    for (int py = 0; py < kScreenHeight; ++py) {
      for (int px = 0; px < kScreenWidth; ++px) {
        const int c = other(rng);
        screen.SetPixel(px, py, percent(rng) < density ? 7 : c == 7 ? 6 : c);
      }
    }
    Page want = Pixels(screen);
    for (int k = 0; k < 20; ++k) {
      const int sx = x(rng), sy = y(rng), fill = k % 3 == 0 ? 7 : other(rng);
      screen.FloodFill(sx, sy, fill, 7);
      ReferenceFill(want, sx, sy, fill, 7);
      ASSERT_EQ(Pixels(screen), want) << "density " << density << ", fill " << k;
    }
  }
}

// Fills number themselves to mark what they filled; after very many the numbers come round
// again, and a mark left by an old fill must not stop a new one. Rooms filled once, then very
// many fills elsewhere, then the rooms again: whichever numbers they meet, they must fill. Each
// room is filled again 65535 fills after its first, which brings a number of 8 or of 16 bits
// round to the same one.
TEST(ExactPixels, FillsStillFillAfterTheirNumbersComeRound) {
  Screen screen;
  screen.SetGraphicsMode(0, 0);
  screen.Box(10, 10, 12, 12, 7);  // a one-pixel room at (11, 11)
  for (int r = 0; r < 8; ++r) screen.Box(20 + 20 * r, 20, 30 + 20 * r, 30, 7);
  for (int r = 0; r < 8; ++r) screen.FloodFill(25 + 20 * r, 25, 4, 7);
  for (int k = 0; k < 65535 - 8; ++k) screen.FloodFill(11, 11, 1 + k % 2, 7);
  for (int r = 0; r < 8; ++r) {
    screen.FloodFill(25 + 20 * r, 25, 5, 7);
    EXPECT_EQ(screen.GetPixel(21 + 20 * r, 21), 5) << "room " << r;
    EXPECT_EQ(screen.GetPixel(29 + 20 * r, 29), 5) << "room " << r;
  }
}

}  // namespace
}  // namespace tob
