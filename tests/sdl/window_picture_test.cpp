// On an X display the window sends its picture to the server a band at a time and keeps no
// picture of its own size: what the window shows must still be, pixel for pixel, the whole
// picture drawn at once, after a first showing, after a small change, and with marks over it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/overlay.h"
#include "platform/present/frame_presenter.h"
#include "platform/present/overlay_raster.h"
#include "platform/sdl/sdl_host.h"

#ifdef TOBERICK_HAVE_XTEST
#include <X11/Xutil.h>

#include "sdl/virtual_display.h"
#endif

namespace tob {
namespace {

#ifdef TOBERICK_HAVE_XTEST

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The top-level window of that title, or 0.
Window FindWindow(Display* display, Window parent, const char* title) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      if (std::string(name) == title) found = children[i];
      XFree(name);
    }
    if (!found) found = FindWindow(display, children[i], title);
  }
  if (children) XFree(children);
  return found;
}

// What the window shows, as 0xRRGGBB.
std::vector<uint32_t> Shown(Display* display, Window window, int& w, int& h) {
  XWindowAttributes a;
  XGetWindowAttributes(display, window, &a);
  w = a.width;
  h = a.height;
  std::vector<uint32_t> px(static_cast<std::size_t>(w) * h);
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!image) return {};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      px[static_cast<std::size_t>(y) * w + x] =
          static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
    }
  }
  XDestroyImage(image);
  return px;
}

// The whole picture drawn at once into a buffer of the window's size.
std::vector<uint32_t> Expected(const Screen& screen, const std::vector<OverlayMark>& marks, int w,
                               int h) {
  Screen copy = screen;
  present::FramePresenter presenter;
  std::vector<uint32_t> px(static_cast<std::size_t>(w) * h);
  presenter.Update(copy, present::PictureExtras{}, px.data(), w, w, h, true);
  const present::Rect& r = presenter.picture();
  present::DrawOverlayMarks(marks, px.data() + static_cast<std::ptrdiff_t>(r.y) * w + r.x, w, r.w,
                            r.h);
  return px;
}

void IdleFor(Machine& machine, int ms) {
  for (auto begin = Clock::now(); Clock::now() - begin < std::chrono::milliseconds(ms);) {
    machine.Idle();
  }
}

// The first pixel where the two differ, for the message.
std::string FirstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want,
                            int w) {
  std::ostringstream text;
  for (std::size_t i = 0; i < got.size() && i < want.size(); ++i) {
    if (got[i] != want[i]) {
      text << "at " << i % w << "," << i / w << ": " << std::hex << got[i] << " instead of "
           << want[i];
      return text.str();
    }
  }
  text << "sizes " << got.size() << " and " << want.size();
  return text.str();
}

TEST(WindowPicture, WhatTheWindowShowsIsTheWholePicture) {
  test::VirtualDisplay x;
  std::string why;
  if (!x.Start(why)) GTEST_SKIP() << why;
  const test::WindowEnvironment environment(
      x, fs::path(TOBERICK_BINARY_DIR) / "window-picture-config");
  {
    std::string error;
    std::unique_ptr<Host> host = CreateSdlHost(SdlOptions{}, error);
    ASSERT_TRUE(host) << error;
    Machine machine(*host, MachineOptions{});
    Screen& screen = machine.screen();
    screen.SetGraphicsMode(0, 0);
    screen.Line(0, 0, 639, 349, 14);
    screen.FloodFill(300, 20, 4, 14);
    screen.Locate(24, 10);
    screen.Print("Do you want the sound on");
    IdleFor(machine, 500);
    const Window window = FindWindow(x.display(), DefaultRootWindow(x.display()), "TOBERICK");
    ASSERT_NE(window, 0u);
    int w = 0, h = 0;
    std::vector<uint32_t> shown = Shown(x.display(), window, w, h);
    ASSERT_GT(w, 0);
    ASSERT_EQ(shown, Expected(screen, {}, w, h))
        << "first showing " << w << "x" << h << ": "
        << FirstDifference(shown, Expected(screen, {}, w, h), w);

    // A small change is sent alone, and lands where the whole picture has it.
    screen.Line(10, 300, 200, 310, 2);
    IdleFor(machine, 200);
    shown = Shown(x.display(), window, w, h);
    ASSERT_EQ(shown, Expected(screen, {}, w, h))
        << "after a line: " << FirstDifference(shown, Expected(screen, {}, w, h), w);

    // Marks over the picture, and a change under them later.
    const std::vector<OverlayMark> marks = {
        {MarkShape::kOutline, 100, 50, 40, 31, 0xFFFFFF, {}},
        {MarkShape::kStar, 400, 200, 12, 0, 0xFF0000, {}},
        {MarkShape::kText, 20, 330, 0, 0, 0xFFFF00, "F1 help"},
    };
    machine.overlay().SetLayer(OverlayLayer::kNotice, marks);
    IdleFor(machine, 200);
    const std::vector<OverlayMark> drawn = ShownMarks(screen, machine.overlay(), 0);
    ASSERT_FALSE(drawn.empty());
    shown = Shown(x.display(), window, w, h);
    ASSERT_EQ(shown, Expected(screen, drawn, w, h))
        << "with marks: " << FirstDifference(shown, Expected(screen, drawn, w, h), w);
    screen.Line(90, 40, 500, 220, 9);
    IdleFor(machine, 200);
    shown = Shown(x.display(), window, w, h);
    ASSERT_EQ(shown, Expected(screen, drawn, w, h))
        << "a change under marks: " << FirstDifference(shown, Expected(screen, drawn, w, h), w);
  }
}

#else

TEST(WindowPicture, WhatTheWindowShowsIsTheWholePicture) {
  GTEST_SKIP() << "built without the X test extension (libxtst-dev)";
}

#endif

}  // namespace
}  // namespace tob
