#pragma once
// Drawing parts of a host's output, the presenter's picture with the overlay's marks over it:
// the boxes of a present into a buffer of the output's size, or any part a band at a time into
// a small buffer, for a host that holds no picture of its output's size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hosts/shared/dirty_boxes.h"
#include "hosts/shared/frame_presenter.h"
#include "hosts/shared/overlay_raster.h"
#include "platform/published/overlay.h"

namespace tob::hosts {

// Brings each dirty box of out (pitch pixels a row) up to date, after presenter.Update drew
// `wrote`: the picture scaled again where it did not, the marks over all of it.
inline void DrawDirtyBoxes(const FramePresenter& presenter, const std::vector<OverlayMark>& marks,
                           const Region& wrote, const DirtyBoxes& dirty, uint32_t* out, int pitch) {
  for (const Region& box : dirty.boxes()) {
    const bool drawn =
        box.x0 >= wrote.x0 && box.y0 >= wrote.y0 && box.x1 <= wrote.x1 && box.y1 <= wrote.y1;
    if (!drawn) presenter.Redraw(out, pitch, box);
    DrawOverlayMarksInOutput(marks, presenter.picture(), box,
                             out + static_cast<std::ptrdiff_t>(box.y0) * pitch + box.x0, pitch);
  }
}

// Draws box band by band, band n into buffer_for(n) (room for capacity pixels, at least a row of
// box; each band's rows are box's width apart), and calls send(n, band) with each band's region
// once drawn. A host may hand out two buffers in turn, one drawn while the other is sent.
template <typename BufferFor, typename Send>
void ComposeInBands(const FramePresenter& presenter, const std::vector<OverlayMark>& marks,
                    const Region& box, std::size_t capacity, BufferFor&& buffer_for, Send&& send) {
  if (box.empty()) return;
  const int w = box.x1 - box.x0;
  const int rows =
      static_cast<int>(std::max<std::size_t>(1, capacity / static_cast<std::size_t>(w)));
  int n = 0;
  for (int y = box.y0; y < box.y1; y += rows, ++n) {
    const Region band{box.x0, y, box.x1, std::min(box.y1, y + rows)};
    uint32_t* buffer = buffer_for(n);
    presenter.DrawPart(band, buffer, w);
    DrawOverlayMarksInOutput(marks, presenter.picture(), band, buffer, w);
    send(n, band);
  }
}

// The same into one buffer, every band in turn.
template <typename Send>
void ComposeInBands(const FramePresenter& presenter, const std::vector<OverlayMark>& marks,
                    const Region& box, uint32_t* buffer, std::size_t capacity, Send&& send) {
  ComposeInBands(
      presenter, marks, box, capacity, [buffer](int) { return buffer; },
      [&send](int, const Region& band) { send(band); });
}

}  // namespace tob::hosts
