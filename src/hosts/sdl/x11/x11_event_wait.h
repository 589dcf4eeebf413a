#pragma once
// The window's idle wait on an X display, as one blocking wait. SDL's own wait asks the display
// for events a dozen times a wake, and each ask that finds nothing is a failed read from the
// connection; this one sleeps in a single poll of the connection and of a wake that other
// threads and the quit signals give, and reads from the display only when something came.
//
// Events can wait where a poll of the connection does not see them: in SDL's queue, in Xlib's,
// and in the queue of the X library under Xlib (XCB), which reads whatever the server sent
// whenever it sends a request, so after any request the display is asked once (XPending) before
// the wait sleeps.
#include <SDL2/SDL.h>

#include <memory>

namespace tob::sdl {

class X11EventWait {
 public:
  // None when the window is not on an X display: the host then waits in SDL.
  static std::unique_ptr<X11EventWait> Open(SDL_Window* window);
  ~X11EventWait();
  X11EventWait(const X11EventWait&) = delete;
  X11EventWait& operator=(const X11EventWait&) = delete;

  // Whether SDL may have events to give now: its queue holds some, Xlib holds some, the
  // display has sent something, or a wake came. Reads from the display only after requests
  // went out since the last look.
  bool EventsWaiting();
  // Sleeps until EventsWaiting() would say so, a signal comes, or ms milliseconds pass; false
  // when the time ran out and nothing came.
  bool Wait(int ms);

 private:
  struct Connection;
  explicit X11EventWait(std::unique_ptr<Connection> connection);
  // EventsWaiting() without looking at the connection itself.
  bool QueuedAnywhere();
  std::unique_ptr<Connection> x_;
};

}  // namespace tob::sdl
