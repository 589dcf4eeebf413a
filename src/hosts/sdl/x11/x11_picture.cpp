#include "hosts/sdl/x11/x11_picture.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "hosts/sdl/x11/x11_errors.h"
#include "hosts/sdl/x11/x11_shared_bands.h"
#include "hosts/shared/output_parts.h"

#ifdef TOBERICK_HAVE_X11
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace tob::sdl {

#ifdef TOBERICK_HAVE_X11

namespace {

// A band is at most this many pixels: a megabyte, a few dozen rows of a 4K screen.
constexpr std::size_t kBandPixels = 256 * 1024;

}  // namespace

struct X11Picture::Connection {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  GC gc = nullptr;
#ifdef TOBERICK_HAVE_XSHM
  std::unique_ptr<X11SharedBands> shared;  // none where the server offers no shared memory
  int next_band = 0;                       // the shared band the next large send begins with
#endif

  ~Connection() {
    if (gc) XFreeGC(display, gc);
  }

  // Sends w x h pixels, pitch pixels a row, to the window at x, y.
  void Put(uint32_t* pixels, int pitch, int x, int y, int w, int h) const {
    XImage* image = XCreateImage(display, visual, 24, ZPixmap, 0, reinterpret_cast<char*>(pixels),
                                 static_cast<unsigned>(w), static_cast<unsigned>(h), 32, pitch * 4);
    if (!image) return;
    // The pixels are 0x00RRGGBB words in this machine's order; Xlib swaps them for a server
    // of the other order.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    XPutImage(display, window, gc, image, 0, 0, x, y, static_cast<unsigned>(w),
              static_cast<unsigned>(h));
    image->data = nullptr;  // ours, not Xlib's to free
    XDestroyImage(image);
  }
};

std::unique_ptr<X11Picture> X11Picture::Open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  auto x = std::make_unique<Connection>();
  x->display = info.info.x11.display;
  x->window = info.info.x11.window;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x->display, x->window, &attributes)) return nullptr;
  const Visual* v = attributes.visual;
  // Only the layout the presenter draws in is sent as it is: 8 bits a colour in 32-bit words.
  // A window with an alpha channel (depth 32) would show through where the words hold 0. SDL
  // gives a window of a direct-colour visual a colour map that passes every level unchanged.
  if (attributes.depth != 24 || !v || (v->c_class != TrueColor && v->c_class != DirectColor) ||
      v->red_mask != 0xFF0000 || v->green_mask != 0x00FF00 || v->blue_mask != 0x0000FF) {
    return nullptr;
  }
  int formats = 0;
  bool words = false;
  if (XPixmapFormatValues* f = XListPixmapFormats(x->display, &formats)) {
    for (int i = 0; i < formats; ++i) {
      if (f[i].depth == 24) words = f[i].bits_per_pixel == 32;
    }
    XFree(f);
  }
  if (!words) return nullptr;
  x->visual = attributes.visual;
  x->gc = XCreateGC(x->display, x->window, 0, nullptr);
  if (!x->gc) return nullptr;
  // One pixel sent and waited for: a server that refuses it leaves the host its window surface.
  uint32_t black = 0;
  if (CountXErrors(x->display, [&] { x->Put(&black, 1, 0, 0, 1, 1); }) != 0) return nullptr;
#ifdef TOBERICK_HAVE_XSHM
  x->shared = X11SharedBands::Open(x->display, x->visual, kBandPixels);
#endif
  return std::unique_ptr<X11Picture>(new X11Picture(std::move(x)));
}

void X11Picture::Send(const hosts::FramePresenter& presenter, const std::vector<OverlayMark>& marks,
                      const std::vector<hosts::Region>& boxes) {
  if (boxes.empty()) return;
  for (const hosts::Region& box : boxes) {
    if (box.empty()) continue;
    const int w = box.x1 - box.x0;
    const auto area = static_cast<std::size_t>(w) * static_cast<std::size_t>(box.y1 - box.y0);
#ifdef TOBERICK_HAVE_XSHM
    // More than a band: through shared memory, where the server offers it.
    if (area > kBandPixels && x_->shared && static_cast<std::size_t>(w) <= x_->shared->capacity()) {
      X11SharedBands& shared = *x_->shared;
      // The bands take turns across boxes and sends, so the band drawn next is never the one
      // the server may still be copying.
      const int first = x_->next_band;
      hosts::ComposeInBands(
          presenter, marks, box, shared.capacity(), [&](int n) { return shared.Band(first + n); },
          [&](int n, const hosts::Region& band) {
            shared.Put(first + n, x_->window, x_->gc, band.x0, band.y0, w, band.y1 - band.y0);
            x_->next_band = (first + n + 1) % X11SharedBands::kBands;
          });
      continue;
    }
#endif
    const std::size_t rows = std::max<std::size_t>(1, kBandPixels / static_cast<std::size_t>(w));
    band_.resize(static_cast<std::size_t>(w) * std::min<std::size_t>(rows, area / w));
    hosts::ComposeInBands(presenter, marks, box, band_.data(), band_.size(),
                          [&](const hosts::Region& band) {
                            x_->Put(band_.data(), w, band.x0, band.y0, w, band.y1 - band.y0);
                          });
  }
  XFlush(x_->display);
}

void X11Picture::SendPixels(uint32_t* pixels, int pitch, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  x_->Put(pixels, pitch, x, y, w, h);
  XFlush(x_->display);
}

#else  // built without X11: every window draws into its surface

struct X11Picture::Connection {};

std::unique_ptr<X11Picture> X11Picture::Open(SDL_Window*) { return nullptr; }

void X11Picture::Send(const hosts::FramePresenter&, const std::vector<OverlayMark>&,
                      const std::vector<hosts::Region>&) {}
void X11Picture::SendPixels(uint32_t*, int, int, int, int, int) {}

#endif

X11Picture::X11Picture(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}
X11Picture::~X11Picture() = default;

}  // namespace tob::sdl
