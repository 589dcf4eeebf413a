#pragma once
// Two bands of shared memory between the window and an X server on this machine, for large
// sends: the server copies a band straight from memory instead of reading it through the
// socket, one request a band (a 4K picture is 33 MB: through the socket, over a hundred requests
// of a quarter megabyte, each read and copied again). One band is drawn while the other is sent.
// Never a picture of the window's size: two bands of a megabyte each.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#ifdef TOBERICK_HAVE_XSHM
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#endif

namespace tob::sdl {

#ifdef TOBERICK_HAVE_XSHM

class X11SharedBands {
 public:
  static constexpr int kBands = 2;
  // None when the server offers no shared memory or cannot attach it (a server on another
  // machine); the window then sends through the socket.
  static std::unique_ptr<X11SharedBands> Open(Display* display, Visual* visual, std::size_t pixels);
  ~X11SharedBands();
  X11SharedBands(const X11SharedBands&) = delete;
  X11SharedBands& operator=(const X11SharedBands&) = delete;

  std::size_t capacity() const { return pixels_; }
  // Band n % kBands, free to be drawn: the server has read what was last sent from it.
  uint32_t* Band(int n);
  // Sends the w x h pixels of band n (w a row) to drawable at x, y.
  void Put(int n, Drawable drawable, GC gc, int x, int y, int w, int h);
  // Waits until the server has read every band sent.
  void Finish();

 private:
  struct Segment {
    XShmSegmentInfo info{};
    bool attached = false;
    bool sent = false;  // sent and perhaps not yet read
  };
  X11SharedBands(Display* display, Visual* visual, std::size_t pixels)
      : display_(display), visual_(visual), pixels_(pixels) {}
  Display* display_;
  Visual* visual_;
  std::size_t pixels_;
  std::array<Segment, kBands> segments_;
};

#endif

}  // namespace tob::sdl
