#pragma once
// Shows the picture in a window on an X display without holding a picture of the window's size:
// what changed is scaled a band at a time into a small buffer and sent to the X server, which
// keeps the window's pixels. Full screen on a 4K display that is a buffer of about a megabyte
// instead of a 33 MB window surface, and an update needs no round trip to the server (the
// surface's shared memory must be waited for before it is written again).
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "hosts/shared/frame_presenter.h"
#include "platform/published/overlay.h"

namespace tob::sdl {

class X11Picture {
 public:
  // None when the window is not on an X display, or when its pixels are not the 24-bit true
  // colour the presenter draws: the host then draws into the window's surface.
  static std::unique_ptr<X11Picture> Open(SDL_Window* window);
  ~X11Picture();
  X11Picture(const X11Picture&) = delete;
  X11Picture& operator=(const X11Picture&) = delete;

  // Sends the output pixels of each box (window coordinates): the presenter's picture with the
  // marks drawn over it.
  void Send(const hosts::FramePresenter& presenter, const std::vector<OverlayMark>& marks,
            const std::vector<hosts::Region>& boxes);
  // Sends w x h pixels drawn elsewhere (pitch pixels a row) to the window at x, y.
  void SendPixels(uint32_t* pixels, int pitch, int x, int y, int w, int h);

 private:
  struct Connection;
  explicit X11Picture(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> x_;
  std::vector<uint32_t> band_;
};

}  // namespace tob::sdl
