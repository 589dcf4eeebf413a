#pragma once
// The scanline region fill behind Screen::FloodFill and Screen::TiledFill.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/screen/ega.h"

namespace tob {

// Working memory of a fill, kept by the screen so that a fill allocates nothing after the first.
struct FillScratch {
  // One per pixel: the number of the fill that last filled it, so a fill has to clear it only
  // when the numbers come round again (every 255 fills). A byte a pixel is marked with memset.
  std::vector<uint8_t> filled_by;
  uint8_t fill = 0;              // number of the current fill
  std::vector<int32_t> pending;  // seeds still to extend, as y * width + x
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
}  // namespace fill_detail

// Fills the four-connected region around (x, y) of a 640 x 350 page that contains no pixel of
// the border attribute; paint(row, left, right) colours each span of the region (inclusive
// pixel columns). A seed outside the page or on the border fills nothing. Pixels are tracked as
// filled, not by their colour, so a fill colour equal to the border colour, or pixels already
// in the fill colour, can neither stop the fill nor make it loop.
//
// Each span reaches from border to border along its row, so a run of a row between borders is
// always filled whole or not at all: spans are found on the page itself with memchr (a
// painted span that now shows the border colour is filled anyway), and the filled mark is only
// looked at once per run. Marks are numbered by fill and cleared only when the number wraps, so
// a small region costs little and a full-screen fill a small fraction of a millisecond.
template <typename Paint>
void FillRegion(const uint8_t* page, int x, int y, int border, FillScratch& s, Paint paint) {
  using fill_detail::Find;
  using fill_detail::FindBack;
  constexpr int W = kScreenWidth, H = kScreenHeight;
  if (x < 0 || y < 0 || x >= W || y >= H) return;
  if (page[y * W + x] == border) return;
  s.filled_by.resize(static_cast<std::size_t>(W) * H, 0);
  if (++s.fill == 0) {  // the counter wrapped: forget every earlier fill
    std::fill(s.filled_by.begin(), s.filled_by.end(), 0);
    s.fill = 1;
  }
  uint8_t* filled_by = s.filled_by.data();
  const uint8_t fill = s.fill;
  const auto b = static_cast<uint8_t>(border);
  s.pending.clear();
  s.pending.push_back(y * W + x);
  while (!s.pending.empty()) {
    const int seed = s.pending.back();
    s.pending.pop_back();
    if (filled_by[seed] == fill) continue;
    const int row = seed / W;
    const int start = row * W, end = start + W;
    const int left = FindBack(page, start, seed, b);
    const int right = Find(page, seed, end, b) - 1;
    std::memset(filled_by + left, fill, static_cast<std::size_t>(right - left + 1));
    paint(row, left - start, right - start);
    // One seed per run of open pixels in the rows above and below the span: written out for
    // each row, and inlined in both, as a loop over the two rows cost a mispredicted branch for
    // most spans.
    const auto seed_runs = [&](int shift) __attribute__((always_inline)) {
      int i = left + shift;
      const int stop = right + shift + 1;
      while (i < stop) {
        while (i < stop && page[i] == b) ++i;
        if (i >= stop) break;
        if (filled_by[i] != fill) s.pending.push_back(i);
        i = Find(page, i, stop, b);
      }
    };
    if (row > 0) seed_runs(-W);
    if (row < H - 1) seed_runs(W);
  }
}

}  // namespace tob
