// A game in a real window on a virtual display, closed in the middle (the window's close
// button, as the window manager sends it), started again, and the offer accepted with a click
// on its Yes button: the window shows, pixel for pixel, what it showed when it was closed.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/board_geometry.h"
#include "game/kept_game_file.h"
#include "game/kept_game_offer.h"
#include "game/run_game.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/shared/letterbox.h"
#include "platform/machine.h"

#ifdef TOBERICK_HAVE_XTEST
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "hosts/sdl/driven_host.h"
#include "hosts/sdl/virtual_display.h"
#include "hosts/sdl/window_watch.h"
#endif

namespace tob {
namespace {

#ifdef TOBERICK_HAVE_XTEST

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What the window shows, as 0xRRGGBB.
std::vector<uint32_t> Shown(Display* display) {
  const Window window = test::FindWindowTitled(display, DefaultRootWindow(display), "TOBERICK");
  if (window == 0) return {};
  XWindowAttributes a;
  XGetWindowAttributes(display, window, &a);
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<uint32_t> px;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      px.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
  XDestroyImage(image);
  return px;
}

// What a window manager sends when the close button is pressed.
void PressCloseButton(Display* display) {
  const Window window = test::FindWindowTitled(display, DefaultRootWindow(display), "TOBERICK");
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &e);
  XSync(display, False);
}

// During a game the window asks before it closes: Y, a moment later, ends it.
void AnswerYes() {
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.scancode = SDL_SCANCODE_Y;
  k.key.keysym.sym = SDLK_y;
  SDL_PushEvent(&k);
}

// A click (button 1 left, 3 right) at a position of the page, through the X server.
void ClickPage(Display* display, SDL_Window* w, int px, int py, unsigned button = 1) {
  int wx = 0, wy = 0, ww = 0, wh = 0;
  SDL_GetWindowPosition(w, &wx, &wy);
  SDL_GetWindowSize(w, &ww, &wh);
  const hosts::Rect r = hosts::LetterboxRect(ww, wh);
  XTestFakeMotionEvent(display, -1, wx + r.x + px * r.w / 640, wy + r.y + py * r.h / 350, 0);
  XTestFakeButtonEvent(display, button, True, 0);
  XSync(display, False);
  // Held a moment, as a hand holds it: the game looks at the buttons a few times a tick.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  XTestFakeButtonEvent(display, button, False, 0);
  XSync(display, False);
}

// A square of the colour named (the spun colour, where no square passes the rule).
std::optional<std::pair<int, int>> SquareOfColour(const Screen& screen, const std::string& name) {
  static const char* kNames[] = {"GREEN", "BLUE", "PURPLE", "RED", "ORANGE", "YELLOW"};
  for (int c = 0; c < 6; ++c) {
    if (name != kNames[c]) continue;
    for (int j = 0; j < game::kBoardRows; ++j)
      for (int i = 0; i < game::kBoardColumns; ++i)
        if (screen.GetPixel(game::CellCentreX(i), game::CellCentreY(j)) ==
            game::kFirstBoardColour + c)
          return std::pair{game::CellCentreX(i), game::CellCentreY(j)};
  }
  return std::nullopt;
}

TEST(WindowKeptGame, ClosedMidGameAndAcceptedTheWindowShowsWhatItShowedWhenClosed) {
  const fs::path data = fs::path(TOBERICK_BINARY_DIR) / "data";
  if (!fs::exists(data / "TOBERICK.DWG")) GTEST_SKIP() << "the data files are not built";
  test::VirtualDisplay x;
  std::string why;
  if (!x.Start(why)) GTEST_SKIP() << why;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(x.display(), &event_base, &error_base, &major, &minor))
    GTEST_SKIP() << "the virtual display has no XTEST";
  const fs::path config = fs::path(TOBERICK_BINARY_DIR) / "window-kept-game-config";
  const fs::path keep = fs::path(TOBERICK_BINARY_DIR) / "window-kept-game";
  fs::remove_all(keep);
  const test::WindowEnvironment environment(x, config);
  // Settings of its own, so no first-start card waits for a key before the game.
  fs::create_directories(config / "toberick");
  std::ofstream(config / "toberick" / "settings") << "";
  MachineOptions options;
  options.folder = data;
  options.start_time_of_day = 36000;
  options.command_line = "QUIET";
  const auto begin = Clock::now();
  auto stuck = [&begin](const Machine& m) {
    if (Clock::now() - begin < std::chrono::seconds(90)) return;
    ADD_FAILURE() << "stuck at " << AwaitingLine(m.awaiting());
    throw ProgramExit{3};
  };

  // Ann alone (the window plays in real time: a short game): her first turn spun and moved by a
  // click on the square, and at her second the window is closed, after a look at what it shows.
  std::vector<uint32_t> when_closed;
  std::thread answer;
  {
    std::string error;
    const test::WindowWatch watch;  // each run's window has a number of its own
    std::unique_ptr<Host> window = sdl::CreateSdlHost(sdl::SdlOptions{}, error);
    ASSERT_TRUE(window) << error;
    std::string typing;
    bool moved = false;
    int ann_turns = 0;
    double quiet_until = 0, closing_at = -1;
    DrivenHost driven(*window, [&](Machine& m) {
      m.clock().DueAtNextTick();
      stuck(m);
      const double now = m.host().Now();
      Keyboard& keys = m.keyboard();
      if (closing_at >= 0) {
        if (now >= closing_at && when_closed.empty()) {
          when_closed = Shown(x.display());
          PressCloseButton(x.display());
          answer = std::thread(AnswerYes);
        }
        return;
      }
      if (keys.HasKey() || now < quiet_until) return;
      quiet_until = now + 0.05;
      const Awaiting& a = m.awaiting();
      const auto said = [&a](const char* w) {
        return !a.words.empty() && a.words[0].find(w) != std::string::npos;
      };
      switch (a.kind) {
        case WaitKind::kYesNo:
          keys.PushChar(said("sound") || said("Prince") ? 'N' : '\r');
          break;
        case WaitKind::kSpinMode:
          keys.PushChar('S');
          break;
        case WaitKind::kName:
          if (typing.empty() && ann_turns == 0) typing = "ANN\r";
          if (!typing.empty()) {
            keys.PushChar(static_cast<uint8_t>(typing[0]));
            typing.erase(0, 1);
            if (typing.empty()) ann_turns = -1;  // the next name line: nobody more
          } else {
            keys.PushChar('\r');
          }
          break;
        case WaitKind::kColour:
        case WaitKind::kCorner:
          keys.PushChar(static_cast<uint8_t>(a.keys[0].key[0]));
          break;
        case WaitKind::kSpin:
          if (ann_turns < 0) ann_turns = 0;
          if (++ann_turns == 2) {
            closing_at = now + 0.6;  // once the turn's clicks have sounded
            return;
          }
          keys.PushChar('\r');
          moved = false;
          break;
        case WaitKind::kMove: {
          // A right click on the square the rule accepts, through the window.
          if (moved) break;
          const auto& hint = m.overlay().layer(OverlayLayer::kHint);
          std::optional<std::pair<int, int>> square;
          if (!hint.empty() && hint[0].shape == MarkShape::kOutline) {
            square = std::pair{hint[0].x + hint[0].w / 2, hint[0].y + hint[0].h / 2};
          } else {
            square = SquareOfColour(m.screen(), a.note);
          }
          if (square) ClickPage(x.display(), watch.window(), square->first, square->second, 3);
          moved = true;
          quiet_until = now + 0.5;
          break;
        }
        case WaitKind::kContinue:
          keys.PushChar(' ');
          break;
        default:
          break;
      }
    });
    Machine machine(driven, options);
    game::KeptGameFile file(keep);
    game::RunOptions run;
    run.keeper = &file;
    try {
      game::RunGame(machine, run);
    } catch (const ProgramExit&) {
    }
    if (answer.joinable()) answer.join();
    ASSERT_FALSE(when_closed.empty()) << "the window was never closed";
  }
  ASSERT_TRUE(fs::exists(keep / game::KeptGameFile::kFileName)) << "closing kept the game";

  // Started again: the question, a click on Yes, and the turn as it was.
  std::string error;
  const test::WindowWatch watch;
  std::unique_ptr<Host> window = sdl::CreateSdlHost(sdl::SdlOptions{}, error);
  ASSERT_TRUE(window) << error;
  std::vector<uint32_t> resumed;
  bool clicked = false;
  double look_at = -1;
  DrivenHost driven(*window, [&](Machine& m) {
    m.clock().DueAtNextTick();
    stuck(m);
    const double now = m.host().Now();
    const Awaiting& a = m.awaiting();
    if (!clicked && !a.words.empty() && a.words[0].starts_with("Go on with the game of Ann")) {
      clicked = true;
      ClickPage(x.display(), watch.window(), 220, 279);  // the Yes button
    }
    if (clicked && a.kind == WaitKind::kSpin && look_at < 0) look_at = now + 0.6;
    if (look_at >= 0 && now >= look_at) {
      resumed = Shown(x.display());
      throw ProgramExit{0};
    }
  });
  Machine machine(driven, options);
  game::KeptGameFile file(keep);
  try {
    std::optional<game::KeptGame> kept = game::OfferKeptGameFrom(machine, file);
    ASSERT_TRUE(kept) << "the offer was declined";
    game::RunOptions run;
    run.keeper = &file;
    run.resume = &*kept;
    game::RunGame(machine, run);
  } catch (const ProgramExit&) {
  }
  ASSERT_EQ(resumed.size(), when_closed.size());
  EXPECT_TRUE(resumed == when_closed) << "the window shows another picture than when closed";
  fs::remove_all(keep);
}

#else

TEST(WindowKeptGame, ClosedMidGameAndAcceptedTheWindowShowsWhatItShowedWhenClosed) {
  GTEST_SKIP() << "built without the X test extension (libxtst-dev)";
}

#endif

}  // namespace
}  // namespace tob
