/*
 * Redraws what may have changed in the output since the last call. Refresh collects a rectangle of
 * the 640 x 350 screen, renders it into fresh_, narrows it to the pixels that differ from shown_,
 * copies those over and returns the matching output region. DrawPart scales from shown_ and
 * blackens the bars; Update does one after the other. shown_, picture_ and the scaler's setup
 * carry over between calls, so Refresh has to come before DrawPart or Redraw.
 */
#include "hosts/shared/frame_presenter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "hosts/shared/cursor_blink.h"
#include "platform/published/overlay.h"

namespace tob::hosts {

namespace {

// The smallest part of r in which a and b (pictures of 640 x 350) differ; empty when none.
ScreenRect Difference(const uint32_t* a, const uint32_t* b, const ScreenRect& r) {
  ScreenRect d;
  const auto width = static_cast<std::size_t>(r.x1 - r.x0);
  for (int y = r.y0; y < r.y1; ++y) {
    const uint32_t* ra = a + y * kScreenWidth;
    const uint32_t* rb = b + y * kScreenWidth;
    if (std::memcmp(ra + r.x0, rb + r.x0, width * sizeof(uint32_t)) == 0) continue;
    // The row is known to differ somewhere, so both scans stop without a bounds check. Differences
    // at 10 and 14 give x0 = 10 and x1 = 15, the end being exclusive.
    int x0 = r.x0, x1 = r.x1;
    while (ra[x0] == rb[x0]) ++x0;
    while (ra[x1 - 1] == rb[x1 - 1]) --x1;
    d.Add(ScreenRect{x0, y, x1, y + 1});
  }
  return d;
}

}  // namespace

PictureExtras CurrentExtras(Machine& machine, double now) {
  const MouseDriver& m = machine.mouse();
  PictureExtras extras;
  extras.cursor_on = CursorPhaseOn(now);
  extras.pointer_visible = m.pointer_visible();
  extras.pointer_x = m.x();
  extras.pointer_y = m.y();
  return extras;
}

bool ExtrasChangePicture(const Screen& screen, const PictureExtras& shown,
                         const PictureExtras& now) {
  // The phase matters only while a text cursor shows. The screen's own changed rectangle is not
  // looked at here, so a caller has to check that as well.
  const bool blinking = screen.mode() != ScreenMode::kGraphics && screen.cursor_visible();
  return (blinking && now.cursor_on != shown.cursor_on) ||
         now.pointer_visible != shown.pointer_visible ||
         (now.pointer_visible &&
          (now.pointer_x != shown.pointer_x || now.pointer_y != shown.pointer_y));
}

void FramePresenter::SetColourSwaps(const std::vector<std::pair<uint32_t, uint32_t>>& swaps) {
  if (swaps == swaps_) return;
  swaps_ = swaps;
  swaps_changed_ = true;
}

void FramePresenter::SetLetterboxed(bool letterboxed) {
  if (letterboxed == letterboxed_) return;
  letterboxed_ = letterboxed;
  out_w_ = out_h_ = -1;  // lays the picture out afresh at the next Update
}

void FramePresenter::Redraw(uint32_t* out, int pitch, const Region& region) const {
  const Region r{std::max(region.x0, picture_.x), std::max(region.y0, picture_.y),
                 std::min(region.x1, picture_.x + picture_.w),
                 std::min(region.y1, picture_.y + picture_.h)};
  if (r.empty()) return;
  DrawPart(r, out + static_cast<std::ptrdiff_t>(r.y0) * pitch + r.x0, pitch);
}

Region FramePresenter::Update(Screen& screen, const PictureExtras& extras, uint32_t* out, int pitch,
                              int out_w, int out_h, bool whole) {
  // Pixels outside the returned region are not touched, so out must still hold the earlier picture
  // unless whole is set.
  const Region wrote = Refresh(screen, extras, out_w, out_h, whole);
  if (!wrote.empty()) {
    DrawPart(wrote, out + static_cast<std::ptrdiff_t>(wrote.y0) * pitch + wrote.x0, pitch);
  }
  return wrote;
}

void FramePresenter::DrawPart(const Region& box, uint32_t* part, int pitch) const {
  if (box.empty()) return;
  const Rect& p = picture_;
  auto at = [&](int x, int y) {
    return part + static_cast<std::ptrdiff_t>(y - box.y0) * pitch + (x - box.x0);
  };
  // The picture's rows within the box; every other pixel of the box is a black bar.
  const int py0 = std::clamp(p.y, box.y0, box.y1), py1 = std::clamp(p.y + p.h, py0, box.y1);
  // With a box from 0 to 100 and a picture from 40 to 680, px0 is 40 and px1 is 100: 40 black
  // pixels on the left, none on the right. A picture beside the box gives px0 == px1, never a
  // negative width.
  const int px0 = std::clamp(p.x, box.x0, box.x1), px1 = std::clamp(p.x + p.w, px0, box.x1);
  for (int y = box.y0; y < box.y1; ++y) {
    if (y < py0 || y >= py1) {
      std::fill_n(at(box.x0, y), box.x1 - box.x0, 0u);
      continue;
    }
    std::fill_n(at(box.x0, y), px0 - box.x0, 0u);
    std::fill_n(at(px1, y), box.x1 - px1, 0u);
  }
  if (px0 < px1 && py0 < py1) {
    scaler_.DrawPart(shown_.data(), at(px0, py0), pitch,
                     Region{px0 - p.x, py0 - p.y, px1 - p.x, py1 - p.y});
  }
}

Region FramePresenter::Refresh(Screen& screen, const PictureExtras& extras, int out_w, int out_h,
                               bool whole) {
  // The change is taken and cleared at once, so the next call will not report it again; the caller
  // has to draw the region it gets.
  ScreenRect src = screen.changed();
  screen.ClearChanged();
  if (out_w != out_w_ || out_h != out_h_) {
    out_w_ = out_w;
    out_h_ = out_h;
    picture_ = letterboxed_ ? LetterboxRect(out_w, out_h) : Rect{0, 0, out_w, out_h};
    scaler_.Configure(picture_.w, picture_.h);
    whole = true;
  }
  if (extras.cursor_on != shown_extras_.cursor_on) src.Add(screen.CursorRect());
  if (extras.pointer_visible != shown_extras_.pointer_visible ||
      (extras.pointer_visible && (extras.pointer_x != shown_extras_.pointer_x ||
                                  extras.pointer_y != shown_extras_.pointer_y))) {
    if (shown_extras_.pointer_visible)
      src.Add(PointerArrowRect(shown_extras_.pointer_x, shown_extras_.pointer_y));
    if (extras.pointer_visible) src.Add(PointerArrowRect(extras.pointer_x, extras.pointer_y));
  }
  // Stored after the comparisons above, which need the extras of the last call.
  shown_extras_ = extras;
  if (swaps_changed_) whole = true;
  swaps_changed_ = false;
  if (whole) src = kWholeScreen;
  if (src.empty()) return Region{};

  screen.RenderRgbRect(fresh_.data(), kScreenWidth, src, extras.cursor_on);
  // Swaps stay within src because the rest of fresh_ holds pixels already swapped, which a second
  // pass could change again.
  if (!swaps_.empty()) {
    for (int y = src.y0; y < src.y1; ++y) {
      SwapColours(swaps_, fresh_.data() + y * kScreenWidth + src.x0,
                  static_cast<std::size_t>(src.x1 - src.x0));
    }
  }
  // Drawn after the swaps, so the arrow keeps its own colours, and also when it has not moved,
  // since rendering src may have wiped part of it.
  if (extras.pointer_visible) DrawPointerArrow(fresh_.data(), extras.pointer_x, extras.pointer_y);
  // A rectangle is what may have changed; what did is often much less (a fill over its own
  // colour, a cell printed with what it showed).
  const ScreenRect changed = whole ? src : Difference(shown_.data(), fresh_.data(), src);
  if (changed.empty()) return Region{};
  for (int y = changed.y0; y < changed.y1; ++y) {
    std::memcpy(shown_.data() + y * kScreenWidth + changed.x0,
                fresh_.data() + y * kScreenWidth + changed.x0,
                static_cast<std::size_t>(changed.x1 - changed.x0) * sizeof(uint32_t));
  }

  if (whole) return Region{0, 0, out_w, out_h};
  // The scaler counts from the picture's corner: with picture_.x at 80, columns 10 to 20 become 90
  // to 100 of the output.
  const Region scaled =
      scaler_.OutputRegion(Region{changed.x0, changed.y0, changed.x1, changed.y1});
  return Region{picture_.x + scaled.x0, picture_.y + scaled.y0, picture_.x + scaled.x1,
                picture_.y + scaled.y1};
}

}  // namespace tob::hosts
