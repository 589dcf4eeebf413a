#pragma once
// Keeps a host's picture of the screen up to date by redrawing only what changed: the screen's
// changed rectangle, the text cursor's cell when it blinks, and the pointer where it was and is.
// Only that part is turned into colours, compared with what is showing and scaled; a blinking
// cell costs a few hundred output pixels, not a frame. Shared by every host.
#include <cstdint>
#include <utility>
#include <vector>

#include "hosts/shared/letterbox.h"
#include "hosts/shared/sharp_scaler.h"
#include "platform/machine.h"
#include "platform/screen/screen.h"

namespace tob::hosts {

// What a host adds to the screen's own picture.
struct PictureExtras {
  bool cursor_on = false;  // the text cursor's blink phase
  bool pointer_visible = false;
  int pointer_x = 0, pointer_y = 0;
  bool operator==(const PictureExtras&) const = default;
};

// The extras as the machine has them at host time now.
PictureExtras CurrentExtras(Machine& machine, double now);

// Whether going from the extras shown to these changes the picture of that screen: the cursor's
// phase only while a text cursor shows, the pointer only while it shows or was shown.
bool ExtrasChangePicture(const Screen& screen, const PictureExtras& shown,
                         const PictureExtras& now);

class FramePresenter {
 public:
  // Brings a picture of out_w x out_h pixels (pitch pixels a row) up to date with the screen and
  // takes the screen's changed rectangle. whole redraws all of it, bars included: a new, resized
  // or lost surface. Returns the output pixels written (empty when nothing changed).
  Region Update(Screen& screen, const PictureExtras& extras, uint32_t* out, int pitch, int out_w,
                int out_h, bool whole);

  // Update in two steps, for a host that holds no picture of the output's size: Refresh brings
  // the presenter's own picture up to date and returns the output pixels to draw again (all of
  // them when whole), and DrawPart draws any part of the output, bars black, into a buffer that
  // holds just that part (part[0] is the output pixel (box.x0, box.y0)).
  Region Refresh(Screen& screen, const PictureExtras& extras, int out_w, int out_h, bool whole);
  void DrawPart(const Region& box, uint32_t* part, int pitch) const;

  // Display colours (0xRRGGBB pairs, from and to) the picture is shown in; other ones than
  // before redraw it whole at the next Update.
  void SetColourSwaps(const std::vector<std::pair<uint32_t, uint32_t>>& swaps);

  // Whether the output has bars around the picture (the default) or is the picture itself, for
  // a host whose canvas already lies over the letterboxed part of its window.
  void SetLetterboxed(bool letterboxed);

  // Scales again the output pixels of region from the picture last shown, for a host that drew
  // over them (overlay marks that have gone); what lies outside the picture is left alone.
  void Redraw(uint32_t* out, int pitch, const Region& region) const;

  // Where the 640 x 350 picture lies in the output, from the last Update.
  const Rect& picture() const { return picture_; }

 private:
  SharpScaler scaler_;
  Rect picture_;
  int out_w_ = -1, out_h_ = -1;
  PictureExtras shown_extras_;
  std::vector<std::pair<uint32_t, uint32_t>> swaps_;
  bool swaps_changed_ = false;
  bool letterboxed_ = true;
  std::vector<uint32_t> shown_ = std::vector<uint32_t>(kScreenWidth * kScreenHeight);
  std::vector<uint32_t> fresh_ = std::vector<uint32_t>(kScreenWidth * kScreenHeight);
};

}  // namespace tob::hosts
