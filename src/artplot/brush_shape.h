#pragma once
// The element positions (i, j) of the seven brush shapes, in drawing order (i outer, j inner).
#include <algorithm>
#include <cstdlib>

namespace tob::artplot {

// Offsets outside [lo, hi] cannot reach the screen; the square-ish shapes skip them so that a
// huge brush from a bad file costs only what is visible. Shapes 2..5 visit every element, since
// the stagger offset alternates per element.
struct OffsetWindow {
  int lo;
  int hi;
};

// Squared-radius test of the disc shape and the dot: a size of 3 uses 1.1 instead of the product.
inline float DiscRadiusSquared(int size, float factor) {
  return size == 3 ? 1.1f : static_cast<float>(size * size) * factor;
}

inline bool InsideDisc(int i, int j, float r2) {
  // The horizontal offsets are weighted for the screen's tall pixels.
  return 0.765f * static_cast<float>(i * i) + static_cast<float>(j * j) < r2;
}

// A brush puts down at most this many elements per record. The shipped drawings use a few
// dozen; a bad file's brush of 255 would stamp 51,000 circles or lines per record, a third of
// a second each, during which the window could not answer. Past the bound the rest of that
// record's brush is left out.
inline constexpr int kMaxBrushElements = 4096;

// Calls element(i, j) for each position of shape with brush size w. r2 is the disc test's
// squared radius (shape 1 only). Any other shape visits nothing.
template <typename Element>
void ForEachBrushElement(int shape, int w, float r2, OffsetWindow wi, OffsetWindow wj,
                         Element&& element) {
  const int h = w / 2;  // truncates toward zero
  const int k0 = -h;
  const int k1 = k0 + w;
  int budget = kMaxBrushElements;
  auto put = [&](int i, int j) {
    if (budget <= 0) return false;
    --budget;
    element(i, j);
    return true;
  };
  switch (shape) {
    case 1:
      for (int i = std::max(k0, wi.lo); i <= std::min(k1, wi.hi); ++i)
        for (int j = std::max(k0, wj.lo); j <= std::min(k1, wj.hi); ++j)
          if (InsideDisc(i, j, r2) && !put(i, j)) return;
      break;
    case 2:
      for (int j = k0; j <= k1 - 1; ++j) element(0, j);
      break;
    case 3:
      for (int i = k0; i <= k1 - 1; ++i) element(i, 0);
      break;
    case 4:
      for (int i = k0; i <= k1 - 1; ++i) element(i, -i);
      break;
    case 5:
      for (int i = k0; i <= k1 - 1; ++i) element(i, i);
      break;
    case 6:
      for (int i = std::max(k0, wi.lo); i <= std::min(k1 - 1, wi.hi); ++i)
        for (int j = std::max(k0, wj.lo); j <= std::min(k1 - 1, wj.hi); ++j)
          if (!put(i, j)) return;
      break;
    case 7:
      for (int i = std::max(-h, wi.lo); i <= std::min(h, wi.hi); ++i) {
        const int reach = h - std::abs(i);
        for (int j = std::max(-reach, wj.lo); j <= std::min(reach, wj.hi); ++j)
          if (!put(i, j)) return;
      }
      break;
    default:
      break;
  }
}

inline bool IsStaggeredShape(int shape) { return shape >= 2 && shape <= 5; }

}  // namespace tob::artplot
