#pragma once
// Requests whose errors are an answer, not the end of the game: a probe of what the server will
// take (a picture in the window's own layout, shared memory it must attach). Anywhere else an
// X error ends the game plainly (display_loss.h).
#ifdef TOBERICK_HAVE_X11
#include <X11/Xlib.h>

#include <functional>

namespace tob::sdl {

// Sends requests with errors counted rather than fatal and returns how many came: what was
// sent before is waited for first, and what the requests sent before the count is taken.
int CountXErrors(Display* display, const std::function<void()>& requests);

}  // namespace tob::sdl
#endif
