#pragma once
// The scanline region fill behind Screen::FloodFill and Screen::TiledFill.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ega.h"

namespace tob {

// Working memory of a fill, kept by the screen so that a fill allocates nothing after the first.
struct FillScratch {
  std::vector<uint8_t> blocked;    // one per pixel: border, or already filled by this fill
  std::vector<uint32_t> row_fill;  // the fill that last set up each row of `blocked`
  uint32_t fill = 0;               // number of the current fill
  std::vector<int32_t> pending;    // seeds still to extend, as y * width + x
};

namespace fill_detail {
// First index in [from, to) whose byte equals value, or to.
inline int Find(const uint8_t* bytes, int from, int to, uint8_t value) {
  if (from >= to) return to;
  const void* hit = std::memchr(bytes + from, value, static_cast<std::size_t>(to - from));
  return hit != nullptr ? static_cast<int>(static_cast<const uint8_t*>(hit) - bytes) : to;
}
// One past the last index in [from, to) whose byte equals value scanning down from to - 1,
// or from when there is none.
inline int FindBack(const uint8_t* bytes, int from, int to, uint8_t value) {
#ifdef __GLIBC__
  if (from >= to) return from;
  const void* hit = ::memrchr(bytes + from, value, static_cast<std::size_t>(to - from));
  return hit != nullptr ? static_cast<int>(static_cast<const uint8_t*>(hit) - bytes) + 1 : from;
#else
  while (to > from && bytes[to - 1] != value) --to;
  return to;
#endif
}
// out[i] = 1 where bytes[i] == value, else 0, for i < n: eight bytes a step, whole words
// compared at once (exact: no carry crosses from one byte into the next).
inline void MarkEqual(const uint8_t* bytes, uint8_t* out, int n, uint8_t value) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL, kOnes = 0x0101010101010101ULL;
  const uint64_t pattern = kOnes * value;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    const uint64_t diff = word ^ pattern;  // a zero byte where the byte equals value
    // The top bit of each byte of `nonzero` is set exactly where that byte of diff is not 0.
    const uint64_t nonzero = ((diff & kLow7) + kLow7) | diff;
    const uint64_t equal = (~nonzero >> 7) & kOnes;
    std::memcpy(out + i, &equal, 8);
  }
  for (; i < n; ++i) out[i] = bytes[i] == value;
}
}  // namespace fill_detail

// Fills the four-connected region around (x, y) of a 640 x 350 page that contains no pixel of
// the border attribute; paint(row, left, right) colours each span of the region (inclusive
// pixel columns). A seed outside the page or on the border fills nothing. Pixels are tracked as
// filled, not by their colour, so a fill colour equal to the border colour, or pixels already
// in the fill colour, can neither stop the fill nor make it loop. Rows are compared with the
// border a word at a time and spans are found with memchr, both whole-row operations that keep a
// full-screen fill to a small fraction of a millisecond.
template <typename Paint>
void FillRegion(const uint8_t* page, int x, int y, int border, FillScratch& s, Paint paint) {
  using fill_detail::Find;
  using fill_detail::FindBack;
  constexpr int W = kScreenWidth, H = kScreenHeight;
  if (x < 0 || y < 0 || x >= W || y >= H) return;
  if (page[y * W + x] == border) return;
  s.blocked.resize(static_cast<std::size_t>(W) * H);
  s.row_fill.resize(H, 0);
  if (++s.fill == 0) {  // the counter wrapped: forget every row
    std::fill(s.row_fill.begin(), s.row_fill.end(), 0);
    s.fill = 1;
  }
  uint8_t* blocked = s.blocked.data();
  const auto b = static_cast<uint8_t>(border);
  // Rows are set up when the fill first reaches them, so a small region costs little.
  auto prepare = [&](int row) {
    if (s.row_fill[row] == s.fill) return;
    s.row_fill[row] = s.fill;
    fill_detail::MarkEqual(page + row * W, blocked + row * W, W, b);
  };
  s.pending.clear();
  s.pending.push_back(y * W + x);
  prepare(y);
  while (!s.pending.empty()) {
    int seed = s.pending.back();
    s.pending.pop_back();
    if (blocked[seed]) continue;
    int row = seed / W;
    int start = row * W, end = start + W;
    int left = FindBack(blocked, start, seed, 1);
    int right = Find(blocked, seed, end, 1) - 1;
    std::memset(blocked + left, 1, static_cast<std::size_t>(right - left + 1));
    paint(row, left - start, right - start);
    // One seed per run of open pixels in the rows above and below the span.
    for (int other : {row - 1, row + 1}) {
      if (other < 0 || other >= H) continue;
      prepare(other);
      int shift = (other - row) * W;
      int i = left + shift, stop = right + shift + 1;
      while (i < stop) {
        i = Find(blocked, i, stop, 0);
        if (i >= stop) break;
        s.pending.push_back(i);
        i = Find(blocked, i, stop, 1);
      }
    }
  }
}

// The colour of tile `tile` at screen pixel (x, y): tile = pattern * 256 + second colour * 16 +
// first colour, with patterns 1..8 from a fixed table of 8 x 8 two-colour patterns; any other
// tile (0..255, negative, or beyond pattern 8) is the plain first colour, tile & 15.
int TileColour(int tile, int x, int y);

}  // namespace tob
