#include "platform/sdl/x11_shared_bands.h"

#ifdef TOBERICK_HAVE_XSHM

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstdint>

namespace tob::sdl {
namespace {

int g_attach_errors = 0;
int CountError(Display*, XErrorEvent*) {
  ++g_attach_errors;
  return 0;
}

}  // namespace

std::unique_ptr<X11SharedBands> X11SharedBands::Open(Display* display, Visual* visual,
                                                     std::size_t pixels) {
  if (!XShmQueryExtension(display)) return nullptr;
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
  // Attached and waited for, errors counted rather than fatal: a server elsewhere refuses.
  XSync(display, False);
  g_attach_errors = 0;
  auto* before = XSetErrorHandler(&CountError);
  for (Segment& s : bands->segments_) s.attached = XShmAttach(display, &s.info);
  XSync(display, False);
  XSetErrorHandler(before);
  // Removed at once: the memory goes with the last of the two to let go of it, even on a crash.
  for (Segment& s : bands->segments_) shmctl(s.info.shmid, IPC_RMID, nullptr);
  if (g_attach_errors != 0) {
    for (Segment& s : bands->segments_) s.attached = false;
    return nullptr;
  }
  return bands;
}

X11SharedBands::~X11SharedBands() {
  Finish();
  for (Segment& s : segments_) {
    if (s.attached) XShmDetach(display_, &s.info);
    if (s.info.shmaddr) shmdt(s.info.shmaddr);
    if (s.info.shmid >= 0) shmctl(s.info.shmid, IPC_RMID, nullptr);  // if not removed yet
  }
  XSync(display_, False);
}

uint32_t* X11SharedBands::Band(int n) {
  Segment& s = segments_[n % kBands];
  if (s.sent) Finish();
  return reinterpret_cast<uint32_t*>(s.info.shmaddr);
}

void X11SharedBands::Put(int n, Drawable drawable, GC gc, int x, int y, int w, int h) {
  Segment& s = segments_[n % kBands];
  // Before this band goes, the server has read the other one, which is drawn next: so the
  // server copies one band while the next is drawn.
  if (segments_[(n + 1) % kBands].sent) Finish();
  XImage* image = XShmCreateImage(display_, visual_, 24, ZPixmap, nullptr, &s.info,
                                  static_cast<unsigned>(w), static_cast<unsigned>(h));
  if (!image) return;
  image->data = s.info.shmaddr;
  image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  XShmPutImage(display_, drawable, gc, image, 0, 0, x, y, static_cast<unsigned>(w),
               static_cast<unsigned>(h), False);
  image->data = nullptr;  // the segment's, not Xlib's to free
  XDestroyImage(image);
  s.sent = true;
}

void X11SharedBands::Finish() {
  bool any = false;
  for (Segment& s : segments_) any = any || s.sent;
  if (!any) return;
  XSync(display_, False);
  for (Segment& s : segments_) s.sent = false;
}

}  // namespace tob::sdl

#endif
