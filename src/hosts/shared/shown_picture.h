#pragma once
// What a host last showed, kept to tell whether the picture has changed since and which boxes of
// the output are stale: the overlay's marks, the extras (cursor phase, pointer), the overlay's
// generation and when it was shown. A new size or a card asks for the whole picture drawn
// again; a system that lost what it showed (a window uncovered) asks for it sent again.
#include <vector>

#include "hosts/shared/dirty_boxes.h"
#include "hosts/shared/frame_presenter.h"
#include "platform/machine.h"
#include "platform/published/overlay.h"

namespace tob::hosts {

class ShownPicture {
 public:
  void RedrawWhole() { redraw_ = true; }
  void SendAgain() { resend_ = true; }
  bool redraw() const { return redraw_; }
  bool resend() const { return resend_; }

  // Whether showing the machine now with these marks and extras changes what is shown.
  bool Changed(Machine& machine, const std::vector<OverlayMark>& marks,
               const PictureExtras& extras) const;

  // The output boxes (of an output out_w x out_h whose picture lies at `picture`) a present
  // must draw again and send: what the presenter wrote, and the boxes of the marks that went,
  // came or changed since the last present. Marks that stay are drawn again only over those
  // boxes, where they give the same pixels as before.
  const DirtyBoxes& FindDirty(const Region& wrote, const std::vector<OverlayMark>& marks,
                              const Rect& picture, int out_w, int out_h);
  const DirtyBoxes& dirty() const { return dirty_; }

  // The present is made: what it showed, at host time now.
  void Shown(Machine& machine, std::vector<OverlayMark> marks, const PictureExtras& extras,
             double now);
  // Host time of the last present; below 0 before the first.
  double last_shown() const { return last_shown_; }

 private:
  bool redraw_ = true;
  bool resend_ = false;
  std::vector<OverlayMark> marks_;
  PictureExtras extras_;
  uint64_t overlay_generation_ = ~0ULL;
  double last_shown_ = -1;
  DirtyBoxes dirty_;
};

}  // namespace tob::hosts
