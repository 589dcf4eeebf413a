/*
 * Compares the coming frame with a record of the last one; FindDirty must run before Shown, which
 * overwrites the marks it compares against.
 */
#include "hosts/shared/shown_picture.h"

#include <utility>

namespace tob::hosts {

bool ShownPicture::Changed(Machine& machine, const std::vector<OverlayMark>& marks,
                           const PictureExtras& extras) const {
  const Screen& s = machine.screen();
  // redraw_ starts true, so the first frame counts as changed whatever the other tests give.
  return redraw_ || resend_ || !s.changed().empty() || marks != marks_ ||
         machine.overlay().generation() != overlay_generation_ ||
         ExtrasChangePicture(s, extras_, extras);
}

const DirtyBoxes& ShownPicture::FindDirty(const Region& wrote,
                                          const std::vector<OverlayMark>& marks,
                                          const Rect& picture, int out_w, int out_h) {
  // Shown leaves dirty_ alone, so dirty() keeps these boxes until the next call here.
  dirty_.Clear(out_w, out_h);
  dirty_.Add(wrote);
  AddChangedMarks(marks_, marks, picture, dirty_);
  return dirty_;
}

void ShownPicture::Shown(Machine& machine, std::vector<OverlayMark> marks,
                         const PictureExtras& extras, double now) {
  // Requests stay pending until a present is recorded here.
  redraw_ = false;
  resend_ = false;
  marks_ = std::move(marks);
  extras_ = extras;
  overlay_generation_ = machine.overlay().generation();
  last_shown_ = now;
}

}  // namespace tob::hosts
