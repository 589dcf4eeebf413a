// A hundred clicks of no duration through the real window on a virtual display: each one
// reaches the program as one whole click, none lost and none doubled.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "hosts/sdl/sdl_host.h"
#include "platform/machine.h"

#ifdef TOBERICK_HAVE_XTEST
#include <X11/extensions/XTest.h>

#include "hosts/sdl/virtual_display.h"
#endif

namespace tob {
namespace {

#ifdef TOBERICK_HAVE_XTEST

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::VirtualDisplay;

// Like a game that watches the clock as well as the mouse: the window wakes it at every tick,
// not only for input (which would leave the looks after a click a quarter of a second apart).
void LookAgainAtTheNextTick(Machine& machine) { machine.clock().DueAtNextTick(); }

uint16_t Buttons(Machine& machine) {
  MouseRegisters r;
  r.ax = 3;
  machine.mouse().Int33(r);
  return r.bx;
}

TEST(WindowClicks, AHundredClicksOfNoDurationAreAHundredClicks) {
  VirtualDisplay x;
  std::string why;
  if (!x.Start(why)) GTEST_SKIP() << why;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(x.display(), &event_base, &error_base, &major, &minor)) {
    GTEST_SKIP() << "the virtual display has no XTEST";
  }
  const test::WindowEnvironment environment(x,
                                            fs::path(TOBERICK_BINARY_DIR) / "window-clicks-config");
  {
    std::string error;
    std::unique_ptr<Host> host = sdl::CreateSdlHost(sdl::SdlOptions{}, error);
    ASSERT_TRUE(host) << error;
    MachineOptions options;
    options.start_time_of_day = 36000;
    Machine machine(*host, options);
    // Let the window appear, then put the pointer on it (it opens in the middle of the screen).
    for (auto begin = Clock::now(); Clock::now() - begin < std::chrono::milliseconds(500);) {
      machine.Idle();
    }
    XTestFakeMotionEvent(x.display(), -1, 512, 384, 0);
    XSync(x.display(), False);
    for (auto begin = Clock::now(); Clock::now() - begin < std::chrono::milliseconds(200);) {
      machine.Idle();
    }

    int clicks_seen = 0;
    bool was_down = Buttons(machine) != 0;
    ASSERT_FALSE(was_down);
    for (int click = 1; click <= 100; ++click) {
      // Pressed and released at once, between two looks of the program at the mouse.
      XTestFakeButtonEvent(x.display(), 1, True, 0);
      XTestFakeButtonEvent(x.display(), 1, False, 0);
      XSync(x.display(), False);
      const auto begin = Clock::now();
      bool seen_this = false;
      while (Clock::now() - begin < std::chrono::milliseconds(500)) {
        LookAgainAtTheNextTick(machine);
        machine.Idle();
        const bool down = Buttons(machine) != 0;
        if (down && !was_down) {
          ++clicks_seen;
          seen_this = true;
        }
        was_down = down;
        if (seen_this && !down) break;
      }
      // Some more looks: a click must not come back as a second one.
      for (int look = 0; look < 2; ++look) {
        LookAgainAtTheNextTick(machine);
        machine.Idle();
        const bool down = Buttons(machine) != 0;
        if (down && !was_down) ++clicks_seen;
        was_down = down;
      }
      ASSERT_EQ(clicks_seen, click) << "click " << click;
    }
    EXPECT_EQ(clicks_seen, 100);
  }
}

#else

TEST(WindowClicks, AHundredClicksOfNoDurationAreAHundredClicks) {
  GTEST_SKIP() << "built without the X test extension (libxtst-dev)";
}

#endif

}  // namespace
}  // namespace tob
