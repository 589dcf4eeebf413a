#pragma once
// Two bands of shared memory between the window and an X server on this machine, for large
// sends: the server copies a band straight from memory instead of reading it through the
// socket, one request a band (a 4K picture is 33 MB: through the socket, over a hundred requests
// of a quarter megabyte, each read and copied again). One band is drawn while the server copies
// the other. Never a picture of the window's size: two bands of a megabyte each.
//
// What keeps it safe:
//  - a band is written again only once the server has done with what was last sent from it
//    (its request is known to be processed, or a round trip makes it so); no completion event is
//    waited for, since SDL takes the display's events and would drop it;
//  - the segments are marked for removal as soon as the server has attached them, so they go
//    with the process, however it ends;
//  - a server that offers no shared memory, one on another machine, or one that refuses to
//    attach leaves the window on the socket;
//  - a display that goes away ends the game through Xlib's handler at the next request, as
//    anywhere else: nothing here waits on its own.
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
  // None when the server offers no shared memory, is not on this machine or cannot attach it;
  // the window then sends through the socket.
  static std::unique_ptr<X11SharedBands> Open(Display* display, Visual* visual, std::size_t pixels);
  ~X11SharedBands();
  X11SharedBands(const X11SharedBands&) = delete;
  X11SharedBands& operator=(const X11SharedBands&) = delete;

  std::size_t capacity() const { return pixels_; }
  // Band n % kBands, free to be drawn: the server has read what was last sent from it.
  uint32_t* Band(int n);
  // Sends the w x h pixels of band n (w a row) to drawable at x, y.
  void Put(int n, Drawable drawable, GC gc, int x, int y, int w, int h);

 private:
  struct Segment {
    XShmSegmentInfo info{};
    bool attached = false;           // by the server
    unsigned long last_request = 0;  // the request that last sent from it; 0 for none
  };
  X11SharedBands(Display* display, Visual* visual, std::size_t pixels)
      : display_(display), visual_(visual), pixels_(pixels) {}
  // Returns once the server has processed the segment's last request.
  void WaitUntilRead(const Segment& s);
  Display* display_;
  Visual* visual_;
  std::size_t pixels_;
  std::array<Segment, kBands> segments_;
};

#endif

// Whether a display name is a server on this machine (":0", "unix:0", a socket path), the only
// kind that can attach a segment made here. "localhost:10" is not: through a forwarded
// connection the server may be elsewhere.
bool DisplayIsLocal(const char* name);

}  // namespace tob::sdl
