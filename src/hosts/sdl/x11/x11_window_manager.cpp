#include "hosts/sdl/x11/x11_window_manager.h"

#ifdef TOBERICK_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace tob::sdl {

#ifdef TOBERICK_HAVE_X11

namespace {

// The window a running window manager names on the root window (and on itself), or 0.
Window ManagerWindow(Display* display, Atom check) {
  auto read = [&](Window on) -> Window {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(display, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
      if (type == XA_WINDOW && format == 32 && count == 1) {
        found = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
      }
      XFree(data);
    }
    return found;
  };
  const Window named = read(DefaultRootWindow(display));
  // A manager that has gone leaves its old window named on the root; a live one names itself.
  return named != 0 && read(named) == named ? named : 0;
}

bool Supports(Display* display, Atom supported, Atom wanted) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM,
                         &type, &format, &count, &after, &data) == Success &&
      data) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count && type == XA_ATOM && format == 32; ++i) {
      found = found || static_cast<Atom>(atoms[i]) == wanted;
    }
    XFree(data);
  }
  return found;
}

int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool NoWindowManagerForFullScreen() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;  // not an X display: SDL knows best
  // The manager's window may be gone between the two reads: an error, not a fatal one.
  auto* before = XSetErrorHandler(&IgnoreError);
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const bool managed = ManagerWindow(display, check) != 0 &&
                       Supports(display, XInternAtom(display, "_NET_SUPPORTED", False),
                                XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
  XSync(display, False);
  XSetErrorHandler(before);
  XCloseDisplay(display);
  return !managed;
}

#else

bool NoWindowManagerForFullScreen() { return false; }

#endif

}  // namespace tob::sdl
