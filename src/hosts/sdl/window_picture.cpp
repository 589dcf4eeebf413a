/*
 * Draws a frame by one of two routes: straight to the X server, or through SDL's window surface.
 * Open settles the route and must run before Present, which takes a null x11_ to mean the surface.
 * Both routes let the presenter bring its picture up to date for the area above the choices' band,
 * have the shell turn that and the marks into dirty boxes, and put out those boxes. The band
 * follows when it is on and has changed or everything is redrawn.
 */
#include "hosts/sdl/window_picture.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "hosts/shared/choice_buttons.h"
#include "hosts/shared/output_parts.h"

namespace tob::sdl {
namespace {

// Rows y0 .. y1 of the band (window rows from the band's top) into pixels, w wide: black, with
// the buttons where the band lies under the picture.
void DrawBand(const hosts::HostShell& shell, Machine& machine, uint32_t* pixels, int pitch, int w,
              int h, int y0, int y1) {
  const hosts::ChoiceLayout layout = hosts::LayOutWithBand(w, h);
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y - y0) * pitch;
    std::fill(row, row + w, 0u);
  }
  hosts::DrawChoiceBand(shell.choices().buttons(), machine.overlay().ActiveSwaps(), layout.band.w,
                        layout.picture.h, y0, y1, pixels + layout.band.x, pitch);
}

}  // namespace

bool WindowPicture::Open(SDL_Window* window) {
  x11_ = X11Picture::Open(window);
  // The surface is asked for only when the X route is refused, since asking makes SDL create one
  // for the window.
  return x11_ || SDL_GetWindowSurface(window);
}

void WindowPicture::Present(SDL_Window* window, hosts::HostShell& shell, Machine& machine,
                            const hosts::ShownFrame& frame) {
  if (x11_) {
    PresentToX(window, shell, machine, frame);
  } else {
    PresentOnSurface(window, shell, machine, frame);
  }
}

int PictureAreaHeight(const hosts::HostShell& shell, int w, int h) {
  if (!shell.choices().band_on()) return h;
  return h - hosts::LayOutWithBand(w, h).band.h;
}

// The server keeps the window's pixels, so only what changed is drawn and sent; a window shown
// again, whose pixels the server may not have kept, is sent whole.
void WindowPicture::PresentToX(SDL_Window* window, hosts::HostShell& shell, Machine& machine,
                               const hosts::ShownFrame& frame) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  if (w <= 0 || h <= 0) return;
  const bool whole = frame.redraw || frame.resend;
  const int ph = PictureAreaHeight(shell, w, h);
  hosts::FramePresenter& presenter = shell.presenter();
  const hosts::DirtyBoxes& dirty = shell.FindDirty(
      presenter.Refresh(machine.screen(), frame.extras, w, ph, whole), *frame.marks, w, ph);
  x11_->Send(presenter, *frame.marks, dirty.boxes());
  if (frame.band_on && (whole || frame.band_dirty)) SendBand(shell, machine, w, h);
}

void WindowPicture::PresentOnSurface(SDL_Window* window, hosts::HostShell& shell, Machine& machine,
                                     const hosts::ShownFrame& frame) {
  SDL_Surface* window_surface = SDL_GetWindowSurface(window);
  if (!window_surface) return;
  const int w = window_surface->w, h = window_surface->h;
  // SDL can hand out a new surface, after a resize for one, and that holds nothing drawn earlier,
  // so partial drawing would leave gaps.
  bool whole = frame.redraw || window_surface != drawn_surface_;
  SDL_Surface* target = window_surface;
  if (window_surface->format->format != SDL_PIXELFORMAT_RGB888) {
    if (!frame_ || frame_->w != w || frame_->h != h) {
      frame_.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
      if (!frame_) return;
      whole = true;
    }
    target = frame_.get();
  } else {
    // Dropped rather than kept, so that a later return to another format starts with a fresh frame
    // and a whole redraw, not stale pixels.
    frame_.reset();
  }
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  uint32_t* pixels = static_cast<uint32_t*>(target->pixels);
  const int pitch = target->pitch / 4;
  const int ph = PictureAreaHeight(shell, w, h);
  hosts::FramePresenter& presenter = shell.presenter();
  const hosts::Region wrote =
      presenter.Update(machine.screen(), frame.extras, pixels, pitch, w, ph, whole);
  const hosts::DirtyBoxes& dirty = shell.FindDirty(wrote, *frame.marks, w, ph);
  hosts::DrawDirtyBoxes(presenter, *frame.marks, wrote, dirty, pixels, pitch);
  std::vector<SDL_Rect> rects;
  for (const hosts::Region& box : dirty.boxes())
    rects.push_back(SDL_Rect{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0});
  if (frame.band_on && ph < h && (whole || frame.band_dirty)) {
    DrawBand(shell, machine, pixels + static_cast<std::ptrdiff_t>(ph) * pitch, pitch, w, h, 0,
             h - ph);
    rects.push_back(SDL_Rect{0, ph, w, h - ph});
  }
  // SDL surfaces must not be blitted while locked, so this comes before the copies below.
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  drawn_surface_ = window_surface;
  // A resend needs no redrawing here: the target still holds the whole picture, so all of it is
  // copied and shown, whatever the boxes say.
  if (frame.resend) {
    if (target != window_surface) SDL_BlitSurface(frame_.get(), nullptr, window_surface, nullptr);
    SDL_UpdateWindowSurface(window);
  } else if (!rects.empty()) {
    if (target != window_surface) {
      for (SDL_Rect& r : rects) {
        // SDL_BlitSurface writes the clipped rectangle back into its destination argument; the
        // copy keeps r intact for the update call below.
        SDL_Rect to = r;
        SDL_BlitSurface(frame_.get(), &r, window_surface, &to);
      }
    }
    SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
  }
}

void WindowPicture::SendBand(const hosts::HostShell& shell, Machine& machine, int w, int h) {
  const int top = PictureAreaHeight(shell, w, h);
  // Rows per part, at least one however wide the window: at w = 1920, 262144 / 1920 gives 136, so
  // a band of 300 rows goes out as 136, 136 and 28.
  const int rows = std::max(1, static_cast<int>(256 * 1024 / std::max(w, 1)));
  std::vector<uint32_t> part(static_cast<std::size_t>(w) * std::min(rows, h - top));
  for (int y = 0; y < h - top; y += rows) {
    const int y1 = std::min(h - top, y + rows);
    DrawBand(shell, machine, part.data(), w, w, h, y, y1);
    // The next turn may overwrite part, because XPutImage has taken the pixels by the time it
    // returns.
    x11_->SendPixels(part.data(), w, 0, top + y, w, y1 - y);
  }
}

}  // namespace tob::sdl
