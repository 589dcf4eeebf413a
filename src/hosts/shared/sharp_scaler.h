#pragma once
// Enlarges the 640 x 350 picture to any size, crisp: every output pixel takes the colour of the
// source pixel it falls in, and only output pixels that straddle a boundary between two source
// pixels get a blend of the two ("sharp bilinear"). So there are no uneven blocky rows at odd
// sizes and no blur. Redraws can be limited to the region that changed.
#include <cstdint>
#include <vector>

namespace tob::hosts {

struct Region {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

class SharpScaler {
 public:
  // The output size; the source is always 640 x 350.
  void Configure(int out_w, int out_h);
  int out_w() const { return out_w_; }
  int out_h() const { return out_h_; }

  // The output pixels that depend on the source pixels in src_region.
  Region OutputRegion(const Region& src_region) const;

  // Writes the output pixels of out_region into out (0x00RRGGBB, out_pitch pixels a row,
  // out[0] the output pixel (0, 0)).
  void Draw(const uint32_t* src, uint32_t* out, int out_pitch, const Region& out_region) const;
  // The same pixels into a buffer that holds only out_region: part[0] is the output pixel
  // (out_region.x0, out_region.y0). A host can so send a large picture a band at a time.
  void DrawPart(const uint32_t* src, uint32_t* part, int part_pitch,
                const Region& out_region) const;

 private:
  struct Tap {
    uint16_t index;   // first source pixel
    uint16_t weight;  // 0..256 share of the next one
  };
  static std::vector<Tap> MakeTaps(int src, int out);
  int out_w_ = 0, out_h_ = 0;
  std::vector<Tap> cols_, rows_;
  // Draw's two source rows scaled across, and which rows they are: kept between calls so that
  // drawing allocates nothing after the first (Draw is not for two threads at once).
  mutable std::vector<uint32_t> lines_[2];
  mutable int held_[2] = {-1, -1};
};

// The part of the screen that differs between two pictures of 640 x 350.
Region ChangedRegion(const uint32_t* before, const uint32_t* after);

}  // namespace tob::hosts
