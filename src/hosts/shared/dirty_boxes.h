#pragma once
// What a host must draw again and send: a few boxes of output pixels, kept apart where they lie
// apart (a marker moving across the board costs its old and its new box, not the box around
// both) and joined where joining costs little more than keeping them apart.
#include <vector>

#include "hosts/shared/letterbox.h"
#include "hosts/shared/sharp_scaler.h"
#include "platform/published/overlay.h"

namespace tob::hosts {

class DirtyBoxes {
 public:
  // At most this many boxes are kept: each is a request to the display.
  static constexpr std::size_t kMaxBoxes = 8;

  // Adds a box, cut to the output of out_w x out_h given at Clear.
  void Add(const Region& box);
  void Clear(int out_w, int out_h);
  bool empty() const { return boxes_.empty(); }
  const std::vector<Region>& boxes() const { return boxes_; }
  // The pixels the boxes cover, for benchmarks and tests.
  long long Area() const;

 private:
  std::vector<Region> boxes_;
  int out_w_ = 0, out_h_ = 0;
};

// Adds the output boxes that going from the marks shown to the marks now makes stale, for a
// picture lying at `picture` in the output: the boxes of the marks that went and of those that
// came. Marks that stay, in the same order, give the same pixels and cost nothing; if the marks
// that stay are drawn in another order, the boxes of every mark of both are added.
void AddChangedMarks(const std::vector<OverlayMark>& shown, const std::vector<OverlayMark>& now,
                     const Rect& picture, DirtyBoxes& dirty);

}  // namespace tob::hosts
