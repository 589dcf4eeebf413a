#include "hosts/shared/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/screen/ega.h"

namespace tob::hosts {

std::vector<SharpScaler::Tap> SharpScaler::MakeTaps(int src, int out) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(out, 0)));
  const double scale = static_cast<double>(out) / src;
  for (int o = 0; o < out; ++o) {
    double u = (o + 0.5) / scale - 0.5;  // source position of the output pixel's centre
    double k = std::floor(u);
    double f = u - k;
    // Sharpen: the blend happens only within half an output pixel of the boundary.
    f = std::clamp((f - 0.5) * scale + 0.5, 0.0, 1.0);
    int index = static_cast<int>(k);
    if (index < 0) {
      index = 0;
      f = 0;
    }
    if (index >= src - 1) {
      index = src - 1;
      f = 0;
    }
    taps[o] = Tap{static_cast<uint16_t>(index), static_cast<uint16_t>(std::lround(f * 256))};
  }
  return taps;
}

void SharpScaler::Configure(int out_w, int out_h) {
  if (out_w == out_w_ && out_h == out_h_) return;
  out_w_ = out_w;
  out_h_ = out_h;
  cols_ = MakeTaps(kScreenWidth, out_w);
  rows_ = MakeTaps(kScreenHeight, out_h);
}

Region SharpScaler::OutputRegion(const Region& s) const {
  Region r;
  if (s.empty() || out_w_ <= 0 || out_h_ <= 0) return r;
  // An output pixel depends on its tap and the next source pixel: widen by one on each side.
  r.x0 = std::max(0, static_cast<int>(std::floor((s.x0 - 1.0) * out_w_ / kScreenWidth)) - 1);
  r.x1 = std::min(out_w_, static_cast<int>(std::ceil((s.x1 + 1.0) * out_w_ / kScreenWidth)) + 1);
  r.y0 = std::max(0, static_cast<int>(std::floor((s.y0 - 1.0) * out_h_ / kScreenHeight)) - 1);
  r.y1 = std::min(out_h_, static_cast<int>(std::ceil((s.y1 + 1.0) * out_h_ / kScreenHeight)) + 1);
  return r;
}

namespace {

inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
  if (w == 0 || a == b) return a;
  const uint32_t iw = 256 - w;
  uint32_t rb = ((a & 0xFF00FF) * iw + (b & 0xFF00FF) * w) >> 8;
  uint32_t g = ((a & 0x00FF00) * iw + (b & 0x00FF00) * w) >> 8;
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}

}  // namespace

void SharpScaler::Draw(const uint32_t* src, uint32_t* out, int out_pitch,
                       const Region& region) const {
  if (region.empty()) return;
  DrawPart(src, out + static_cast<std::ptrdiff_t>(region.y0) * out_pitch + region.x0, out_pitch,
           region);
}

void SharpScaler::DrawPart(const uint32_t* src, uint32_t* part, int out_pitch,
                           const Region& region) const {
  if (region.empty()) return;
  // Separable: each source row needed is scaled across once, into one of two lines (a row and
  // the next always fall in different ones), and an output row is a copy of one line or a blend
  // of two. Enlarged, most output rows repeat the row above and are copied whole.
  const auto width = static_cast<std::size_t>(region.x1 - region.x0);
  for (int k = 0; k < 2; ++k) {
    lines_[k].resize(width);
    held_[k] = -1;
  }
  auto line = [&](int index) -> const uint32_t* {
    std::vector<uint32_t>& l = lines_[index & 1];
    if (held_[index & 1] != index) {
      held_[index & 1] = index;
      const uint32_t* row = src + static_cast<std::size_t>(index) * kScreenWidth;
      for (std::size_t k = 0; k < width; ++k) {
        const Tap cx = cols_[region.x0 + k];
        l[k] = Blend(row[cx.index], row[cx.index + (cx.weight ? 1 : 0)], cx.weight);
      }
    }
    return l.data();
  };
  int copied_index = -1;  // the source row the output row above shows unblended
  for (int y = region.y0; y < region.y1; ++y) {
    const Tap ry = rows_[y];
    uint32_t* o = part + static_cast<std::ptrdiff_t>(y - region.y0) * out_pitch;
    if (ry.weight == 0) {
      if (copied_index == ry.index) {
        std::memcpy(o, o - out_pitch, width * sizeof(uint32_t));
      } else {
        std::memcpy(o, line(ry.index), width * sizeof(uint32_t));
        copied_index = ry.index;
      }
      continue;
    }
    copied_index = -1;
    const uint32_t* top = line(ry.index);
    const uint32_t* bottom = line(ry.index + 1);
    for (std::size_t k = 0; k < width; ++k) o[k] = Blend(top[k], bottom[k], ry.weight);
  }
}

Region ChangedRegion(const uint32_t* before, const uint32_t* after) {
  Region r{kScreenWidth, kScreenHeight, 0, 0};
  for (int y = 0; y < kScreenHeight; ++y) {
    const uint32_t* a = before + static_cast<std::size_t>(y) * kScreenWidth;
    const uint32_t* b = after + static_cast<std::size_t>(y) * kScreenWidth;
    if (std::memcmp(a, b, kScreenWidth * sizeof(uint32_t)) == 0) continue;
    int x0 = 0, x1 = kScreenWidth;
    while (a[x0] == b[x0]) ++x0;
    while (a[x1 - 1] == b[x1 - 1]) --x1;
    r.x0 = std::min(r.x0, x0);
    r.x1 = std::max(r.x1, x1);
    r.y0 = std::min(r.y0, y);
    r.y1 = y + 1;
  }
  if (r.x1 <= r.x0) return Region{};
  return r;
}

}  // namespace tob::hosts
