/*
 * Counts the X errors a callback's requests cause, in a global because Xlib's handler takes no
 * context, so calls must not nest.
 */
#include "hosts/sdl/x11/x11_errors.h"

#ifdef TOBERICK_HAVE_X11

namespace tob::sdl {
namespace {

int g_errors = 0;
int CountError(Display*, XErrorEvent*) {
  ++g_errors;
  return 0;
}

}  // namespace

int CountXErrors(Display* display, const std::function<void()>& requests) {
  XSync(display, False);
  g_errors = 0;
  auto* before = XSetErrorHandler(&CountError);
  requests();
  XSync(display, False);
  XSetErrorHandler(before);
  return g_errors;
}

}  // namespace tob::sdl

#endif
