// On an X display the window sends its picture to the server a band at a time and keeps no
// picture of its own size: what the window shows must still be, pixel for pixel, the whole
// picture drawn at once, after a first showing, after a small change, with marks over it, and
// after marks go, move and change.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/window_watch.h"
#include "hosts/shared/frame_presenter.h"
#include "hosts/shared/overlay_raster.h"
#include "platform/machine.h"
#include "platform/published/overlay.h"

#ifdef TOBERICK_HAVE_XTEST
#include <X11/Xutil.h>

#include "hosts/sdl/virtual_display.h"
#endif

namespace tob {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The whole picture drawn at once into a buffer of the window's size.
std::vector<uint32_t> Expected(const Screen& screen, const std::vector<OverlayMark>& marks, int w,
                               int h) {
  Screen copy = screen;
  hosts::FramePresenter presenter;
  std::vector<uint32_t> px(static_cast<std::size_t>(w) * h);
  presenter.Update(copy, hosts::PictureExtras{}, px.data(), w, w, h, true);
  const hosts::Rect& r = presenter.picture();
  hosts::DrawOverlayMarks(marks, px.data() + static_cast<std::ptrdiff_t>(r.y) * w + r.x, w, r.w,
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

#ifdef TOBERICK_HAVE_XTEST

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

// The shared-memory segments this process made that still exist: how many hold them attached,
// and whether they are marked to go with the last of them.
struct Segment {
  int attached = 0;
  bool marked_for_removal = false;
};
std::vector<Segment> OurSegments() {
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // the names of the columns
  std::vector<Segment> ours;
  long long key = 0, id = 0, size = 0, pid = 0, last_pid = 0, attached = 0;
  unsigned perms = 0;
  while (table >> key >> id >> std::oct >> perms >> std::dec >> size >> pid >> last_pid >>
         attached) {
    std::getline(table, line);
    if (pid == getpid()) {
      ours.push_back({static_cast<int>(attached), (perms & 01000) != 0});  // SHM_DEST
    }
  }
  return ours;
}

// Large sends go through shared memory where the server offers it, and through the socket where
// it does not: the window shows the whole picture either way.
TEST(WindowPicture, WhatTheWindowShowsIsTheWholePicture) {
  for (const bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "a server with shared memory" : "a server without shared memory");
    test::VirtualDisplay x;
    std::string why;
    if (!x.Start(why, "1024x768x24",
                 shared ? std::vector<std::string>{}
                        : std::vector<std::string>{"-extension", "MIT-SHM"})) {
      GTEST_SKIP() << why;
    }
    int shm_opcode = 0, shm_event = 0, shm_error = 0;
    ASSERT_EQ(XQueryExtension(x.display(), "MIT-SHM", &shm_opcode, &shm_event, &shm_error),
              shared ? True : False);
    const test::WindowEnvironment environment(
        x, fs::path(TOBERICK_BINARY_DIR) / "window-picture-config");
    {
      std::string error;
      std::unique_ptr<Host> host = sdl::CreateSdlHost(sdl::SdlOptions{}, error);
      ASSERT_TRUE(host) << error;
      // The bands' segments: attached by the server and by us, and already marked for removal,
      // so that a killed game leaves none behind; none where the server has no use for them.
      const std::vector<Segment> segments = OurSegments();
      if (shared) {
        ASSERT_EQ(segments.size(), 2u);
        for (const Segment& s : segments) {
          EXPECT_EQ(s.attached, 2);
          EXPECT_TRUE(s.marked_for_removal);
        }
      } else {
        EXPECT_TRUE(segments.empty());
      }
      Machine machine(*host, MachineOptions{});
      Screen& screen = machine.screen();
      screen.SetGraphicsMode(0, 0);
      screen.Line(0, 0, 639, 349, 14);
      screen.FloodFill(300, 20, 4, 14);
      screen.Locate(24, 10);
      screen.Print("Do you want the sound on");
      IdleFor(machine, 500);
      const Window window =
          test::FindWindowTitled(x.display(), DefaultRootWindow(x.display()), "TOBERICK");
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

      // Marks that go, move and change are sent as their own boxes: still the whole picture.
      std::vector<OverlayMark> later(marks.begin() + 1, marks.end());
      later[0].x = 120;
      later[0].y = 60;
      later[1].text = "F1 help  F9 scores";
      machine.overlay().SetLayer(OverlayLayer::kNotice, later);
      IdleFor(machine, 200);
      shown = Shown(x.display(), window, w, h);
      ASSERT_EQ(shown, Expected(screen, later, w, h))
          << "marks gone, moved, changed: "
          << FirstDifference(shown, Expected(screen, later, w, h), w);
      // A mark stepping across the page, as a symbol follows the marker.
      for (int step = 0; step < 6; ++step) {
        later[0].x += 61;
        later[0].y += 23;
        machine.overlay().SetLayer(OverlayLayer::kNotice, later);
        IdleFor(machine, 40);
      }
      IdleFor(machine, 100);
      shown = Shown(x.display(), window, w, h);
      ASSERT_EQ(shown, Expected(screen, later, w, h))
          << "a mark stepping: " << FirstDifference(shown, Expected(screen, later, w, h), w);
    }
    EXPECT_TRUE(OurSegments().empty()) << "segments left after the window closed";
  }
}

#else

TEST(WindowPicture, WhatTheWindowShowsIsTheWholePicture) {
  GTEST_SKIP() << "built without the X test extension (libxtst-dev)";
}

#endif

// Where the window has no X display it draws into its surface, which must hold the whole picture
// too after marks go, move and change (the off-screen driver keeps the surface in memory).
TEST(WindowPicture, TheWindowSurfaceHoldsTheWholePictureAfterMarksMove) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  sdl::SdlOptions options;
  options.settings_file = fs::path(TOBERICK_BINARY_DIR) / "window-surface-settings";
  std::string error;
  const test::WindowWatch watch;
  std::unique_ptr<Host> host = sdl::CreateSdlHost(options, error);
  if (!host) GTEST_SKIP() << "no SDL here: " << error;
  auto machine_owner = std::make_unique<Machine>(*host, MachineOptions{});
  Machine& machine = *machine_owner;
  SDL_Window* window = watch.window();
  ASSERT_NE(window, nullptr);
  Screen& screen = machine.screen();
  screen.SetGraphicsMode(0, 0);
  for (int x = 0; x < 640; x += 7) screen.Line(x, 0, 639 - x, 349, x & 15);
  auto shown = [&](int& w, int& h) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    w = s->w;
    h = s->h;
    std::vector<uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      const auto* row = static_cast<const uint32_t*>(s->pixels) + y * (s->pitch / 4);
      for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y) * w + x] = row[x] & 0xFFFFFFu;
    }
    return px;
  };
  std::vector<OverlayMark> marks = {
      {MarkShape::kPanel, 90, 40, 80, 40, 0x202020, {}},
      {MarkShape::kText, 94, 50, 0, 0, 0xFFFF00, "Ann"},
      {MarkShape::kStar, 400, 200, 12, 0, 0xFF0000, {}},
  };
  const std::vector<std::vector<OverlayMark>> steps = {
      marks,
      {marks[0], {MarkShape::kText, 94, 50, 0, 0, 0xFFFF00, "Bob"}, marks[2]},
      {marks[0], {MarkShape::kStar, 460, 230, 12, 0, 0xFF0000, {}}},
      {{MarkShape::kStar, 100, 60, 12, 0, 0xFF0000, {}}, marks[0]},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    machine.overlay().SetLayer(OverlayLayer::kNotice, steps[i]);
    IdleFor(machine, 100);
    int w = 0, h = 0;
    const std::vector<uint32_t> got = shown(w, h);
    const std::vector<uint32_t> want = Expected(screen, steps[i], w, h);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want) << "step " << i << ": " << FirstDifference(got, want, w);
  }
  machine_owner.reset();
  host.reset();
  std::error_code ignored;
  fs::remove(options.settings_file, ignored);
}

}  // namespace
}  // namespace tob
