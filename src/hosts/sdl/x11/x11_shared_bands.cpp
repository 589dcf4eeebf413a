#include "hosts/sdl/x11/x11_shared_bands.h"

#include <cstring>

#ifdef TOBERICK_HAVE_XSHM

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstdint>

#include "hosts/sdl/x11/x11_errors.h"

#endif

namespace tob::sdl {

bool DisplayIsLocal(const char* name) {
  if (!name) return false;
  return name[0] == ':' || name[0] == '/' || std::strncmp(name, "unix:", 5) == 0;
}

#ifdef TOBERICK_HAVE_XSHM

std::unique_ptr<X11SharedBands> X11SharedBands::Open(Display* display, Visual* visual,
                                                     std::size_t pixels) {
  if (!DisplayIsLocal(DisplayString(display)) || !XShmQueryExtension(display)) return nullptr;
  std::unique_ptr<X11SharedBands> bands(new X11SharedBands(display, visual, pixels));
  for (Segment& s : bands->segments_) s.info.shmid = -1;
  for (Segment& s : bands->segments_) {
    s.info.shmid = shmget(IPC_PRIVATE, pixels * sizeof(uint32_t), IPC_CREAT | 0600);
    if (s.info.shmid < 0) return nullptr;
    void* at = shmat(s.info.shmid, nullptr, 0);
    if (reinterpret_cast<std::intptr_t>(at) == -1) return nullptr;  // how shmat says it failed
    s.info.shmaddr = static_cast<char*>(at);
    s.info.readOnly = True;
  }
  // Attached and waited for: a server that cannot reach the segments refuses.
  const int errors = CountXErrors(display, [&] {
    for (Segment& s : bands->segments_) s.attached = XShmAttach(display, &s.info);
  });
  // Removed at once: the memory goes with the last of the two to let go of it, even when the
  // process is killed.
  for (Segment& s : bands->segments_) {
    shmctl(s.info.shmid, IPC_RMID, nullptr);
    s.info.shmid = -1;
  }
  if (errors != 0) {
    // A segment the server did attach is let go of too (an error for the other is counted).
    CountXErrors(display, [&] {
      for (Segment& s : bands->segments_) {
        if (s.attached) XShmDetach(display, &s.info);
        s.attached = false;
      }
    });
    return nullptr;
  }
  return bands;
}

X11SharedBands::~X11SharedBands() {
  // The server lets go of a segment in the order of the requests, after what was sent from it;
  // its memory goes when both have let go, so nothing is waited for here.
  for (Segment& s : segments_) {
    if (s.attached) XShmDetach(display_, &s.info);
  }
  XFlush(display_);
  for (Segment& s : segments_) {
    if (s.info.shmaddr) shmdt(s.info.shmaddr);
    if (s.info.shmid >= 0) shmctl(s.info.shmid, IPC_RMID, nullptr);  // when Open gave up early
  }
}

void X11SharedBands::WaitUntilRead(const Segment& s) {
  // Request numbers only grow (Xlib widens them to 64 bits); a round trip brings the last one
  // the server processed up to everything sent so far.
  if (s.last_request == 0 || LastKnownRequestProcessed(display_) >= s.last_request) return;
  XSync(display_, False);
}

uint32_t* X11SharedBands::Band(int n) {
  Segment& s = segments_[n % kBands];
  WaitUntilRead(s);
  return reinterpret_cast<uint32_t*>(s.info.shmaddr);
}

void X11SharedBands::Put(int n, Drawable drawable, GC gc, int x, int y, int w, int h) {
  Segment& s = segments_[n % kBands];
  XImage* image = XShmCreateImage(display_, visual_, 24, ZPixmap, nullptr, &s.info,
                                  static_cast<unsigned>(w), static_cast<unsigned>(h));
  if (!image) return;
  image->data = s.info.shmaddr;
  image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  s.last_request = NextRequest(display_);
  XShmPutImage(display_, drawable, gc, image, 0, 0, x, y, static_cast<unsigned>(w),
               static_cast<unsigned>(h), False);
  // Sent now, so that the server copies this band while the next is drawn.
  XFlush(display_);
  image->data = nullptr;  // the segment's, not Xlib's to free
  XDestroyImage(image);
}

#endif

}  // namespace tob::sdl
