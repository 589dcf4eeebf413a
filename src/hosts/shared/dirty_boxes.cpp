#include "hosts/shared/dirty_boxes.h"

#include <algorithm>

#include "hosts/shared/overlay_raster.h"

namespace tob::hosts {
namespace {

// Pixels two boxes may waste by being joined and still be joined: a request to the display and
// a pass over the marks cost about as much as drawing this many pixels.
constexpr long long kJoinSlack = 4096;

long long AreaOf(const Region& r) {
  return r.empty() ? 0 : static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
}

Region Join(const Region& a, const Region& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// What joining costs over drawing both apart (negative when they overlap).
long long JoinWaste(const Region& a, const Region& b) {
  return AreaOf(Join(a, b)) - AreaOf(a) - AreaOf(b);
}

// The marks of `from` that are also in `in`, in the order of `from`.
std::vector<OverlayMark> Kept(const std::vector<OverlayMark>& from,
                              const std::vector<OverlayMark>& in) {
  std::vector<OverlayMark> kept;
  for (const OverlayMark& m : from) {
    if (std::find(in.begin(), in.end(), m) != in.end()) kept.push_back(m);
  }
  return kept;
}

}  // namespace

void DirtyBoxes::Clear(int out_w, int out_h) {
  boxes_.clear();
  out_w_ = out_w;
  out_h_ = out_h;
}

void DirtyBoxes::Add(const Region& box) {
  Region r{std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, out_w_),
           std::min(box.y1, out_h_)};
  if (r.empty()) return;
  // Joined with every box it is worth joining with; a joined box may now be worth joining with
  // one it was not, so the search starts again after each join.
  for (bool joined = true; joined;) {
    joined = false;
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
      if (JoinWaste(*it, r) <= kJoinSlack) {
        r = Join(*it, r);
        boxes_.erase(it);
        joined = true;
        break;
      }
    }
  }
  boxes_.push_back(r);
  while (boxes_.size() > kMaxBoxes) {
    // The two whose joining wastes least.
    std::size_t best_a = 0, best_b = 1;
    long long best = JoinWaste(boxes_[0], boxes_[1]);
    for (std::size_t a = 0; a < boxes_.size(); ++a) {
      for (std::size_t b = a + 1; b < boxes_.size(); ++b) {
        const long long waste = JoinWaste(boxes_[a], boxes_[b]);
        if (waste < best) {
          best = waste;
          best_a = a;
          best_b = b;
        }
      }
    }
    boxes_[best_a] = Join(boxes_[best_a], boxes_[best_b]);
    boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(best_b));
  }
}

long long DirtyBoxes::Area() const {
  long long area = 0;
  for (const Region& r : boxes_) area += AreaOf(r);
  return area;
}

void AddChangedMarks(const std::vector<OverlayMark>& shown, const std::vector<OverlayMark>& now,
                     const Rect& picture, DirtyBoxes& dirty) {
  // Marks at the same places at both ends of the lists are drawn alike; only the part between
  // them is looked at (a mark that moved out of it into an end counts as gone and come).
  std::size_t head = 0;
  while (head < shown.size() && head < now.size() && shown[head] == now[head]) ++head;
  std::size_t tail = 0;
  while (tail < shown.size() - head && tail < now.size() - head &&
         shown[shown.size() - 1 - tail] == now[now.size() - 1 - tail]) {
    ++tail;
  }
  const std::vector<OverlayMark> was(shown.begin() + static_cast<std::ptrdiff_t>(head),
                                     shown.end() - static_cast<std::ptrdiff_t>(tail));
  const std::vector<OverlayMark> is(now.begin() + static_cast<std::ptrdiff_t>(head),
                                    now.end() - static_cast<std::ptrdiff_t>(tail));
  if (was.empty() && is.empty()) return;
  auto add = [&](const OverlayMark& m) {
    const OutputBox b = MarkBounds(m, picture.w, picture.h);
    if (!b.empty()) {
      dirty.Add({picture.x + b.x0, picture.y + b.y0, picture.x + b.x1, picture.y + b.y1});
    }
  };
  // Where marks overlap, the later one shows: the marks that stay give the same pixels only if
  // they are drawn in the same order as before (the same mark twice counts as twice).
  const bool same_order = Kept(was, is) == Kept(is, was);
  for (const OverlayMark& m : was) {
    if (!same_order || std::find(is.begin(), is.end(), m) == is.end()) add(m);
  }
  for (const OverlayMark& m : is) {
    if (!same_order || std::find(was.begin(), was.end(), m) == was.end()) add(m);
  }
}

}  // namespace tob::hosts
