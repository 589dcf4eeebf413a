#pragma once
// Draws overlay marks crisply over a picture that shows the 640 x 350 page scaled to any size:
// shapes are tested per output pixel, so they are sharp at every window size. Shared by every
// host and by screenshots.
#include <cstdint>
#include <vector>

#include "hosts/shared/letterbox.h"
#include "hosts/shared/sharp_scaler.h"
#include "platform/published/overlay.h"

namespace tob::hosts {

struct OutputBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half open, in output pixels
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// picture: the top left of the scaled page, width x height output pixels, pitch pixels a row.
void DrawOverlayMarks(const std::vector<OverlayMark>& marks, uint32_t* picture, int pitch,
                      int width, int height);

// The same, into a buffer that holds only the part box of the picture: part[0] is the picture's
// output pixel (box.x0, box.y0), and nothing outside box is written.
void DrawOverlayMarksPart(const std::vector<OverlayMark>& marks, uint32_t* part, int pitch,
                          int width, int height, const OutputBox& box);

// The output pixels the marks cover (for a host that sends only what changed), and one mark.
OutputBox MarksBounds(const std::vector<OverlayMark>& marks, int width, int height);
OutputBox MarkBounds(const OverlayMark& mark, int width, int height);

// The marks over the part box of a host's output (window coordinates), for a picture lying at
// `picture`: part[0] is the output pixel (box.x0, box.y0), and only what lies in both box and
// the picture is written.
void DrawOverlayMarksInOutput(const std::vector<OverlayMark>& marks, const Rect& picture,
                              const Region& box, uint32_t* part, int pitch);

}  // namespace tob::hosts
