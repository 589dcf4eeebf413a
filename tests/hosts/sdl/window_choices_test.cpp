// The game in a real window on a virtual display, played with the mouse alone: two players set
// up and a turn spun and moved, every press on the choices' buttons below the picture.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "game/board_geometry.h"
#include "game/run_game.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/shared/choice_buttons.h"
#include "platform/machine.h"

#ifdef TOBERICK_HAVE_XTEST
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

// The arrow buttons that take the marker from one cell to another over squares only.
std::vector<std::string> ArrowsTo(Screen& screen, int from_x, int from_y, int to_x, int to_y) {
  using game::CellCentreX, game::CellCentreY;
  const auto cell = [](int x, int y) {
    return std::pair{(x - CellCentreX(0)) / game::kCellWidth,
                     (y - CellCentreY(0)) / game::kCellHeight};
  };
  const auto [fi, fj] = cell(from_x, from_y);
  const auto [ti, tj] = cell(to_x, to_y);
  std::map<std::pair<int, int>, std::pair<std::pair<int, int>, std::string>> came;
  std::queue<std::pair<int, int>> open;
  open.push({fi, fj});
  came[{fi, fj}] = {{fi, fj}, ""};
  const std::array<std::tuple<int, int, const char*>, 4> kSteps = {
      {{1, 0, "Right"}, {-1, 0, "Left"}, {0, 1, "Down"}, {0, -1, "Up"}}};
  while (!open.empty()) {
    const auto [i, j] = open.front();
    open.pop();
    if (i == ti && j == tj) break;
    for (const auto& [di, dj, name] : kSteps) {
      const int ni = i + di, nj = j + dj;
      if (ni < 0 || nj < 0 || ni >= game::kBoardColumns || nj >= game::kBoardRows) continue;
      if (came.count({ni, nj}) ||
          !game::IsSquare(screen.GetPixel(CellCentreX(ni), CellCentreY(nj))))
        continue;
      came[{ni, nj}] = {{i, j}, name};
      open.push({ni, nj});
    }
  }
  std::vector<std::string> path;
  for (std::pair<int, int> at{ti, tj}; at != std::pair{fi, fj};) {
    const auto& [before, name] = came.at(at);
    path.insert(path.begin(), name);
    at = before;
  }
  return path;
}

TEST(WindowChoices, TwoPlayersAreSetUpAndATurnIsPlayedWithTheMouseAlone) {
  const fs::path data = fs::path(TOBERICK_BINARY_DIR) / "data";
  if (!fs::exists(data / "TOBERICK.DWG")) GTEST_SKIP() << "the data files are not built";
  test::VirtualDisplay x;
  std::string why;
  if (!x.Start(why)) GTEST_SKIP() << why;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(x.display(), &event_base, &error_base, &major, &minor)) {
    GTEST_SKIP() << "the virtual display has no XTEST";
  }
  const fs::path config = fs::path(TOBERICK_BINARY_DIR) / "window-choices-config";
  const test::WindowEnvironment environment(x, config);
  fs::create_directories(config / "toberick");
  std::ofstream(config / "toberick" / "settings") << "choices = on\n";

  // Every press of the setup, in order: sound, spin mode, marks, two players with name,
  // colour and corner, no more names, no prince.
  std::vector<std::string> presses = {"No",    "Single", "No",           "A",     "N",  "N",
                                      "Enter", "Green",  "Top left",     "B",     "O",  "B",
                                      "Enter", "Blue",   "Bottom right", "Enter", "No", "Spin"};
  const std::size_t setup_presses = presses.size() - 1;
  std::size_t next = 0;
  int clicks = 0;
  bool moved = false;
  std::string turn_of;
  double quiet_until = 0;
  const auto begin = Clock::now();
  std::string error;
  const test::WindowWatch watch;
  std::unique_ptr<Host> window = sdl::CreateSdlHost(sdl::SdlOptions{}, error);
  ASSERT_TRUE(window) << error;

  auto click = [&](Machine& machine, const std::string& label) {
    SDL_Window* w = watch.window();
    ASSERT_NE(w, nullptr);
    int wx = 0, wy = 0, ww = 0, wh = 0;
    SDL_GetWindowPosition(w, &wx, &wy);
    SDL_GetWindowSize(w, &ww, &wh);
    const hosts::ChoiceLayout layout = hosts::LayOutWithBand(ww, wh);
    const std::vector<hosts::ChoiceButton> buttons = hosts::LayOutChoices(machine.awaiting());
    for (const hosts::ChoiceButton& b : buttons) {
      if (b.label != label) continue;
      const int cx = layout.band.x + (b.x + b.w / 2) * layout.band.w / hosts::kChoiceBandWidth;
      const int cy = layout.band.y + (b.y + b.h / 2) * layout.band.h / hosts::kChoiceBandHeight;
      XTestFakeMotionEvent(x.display(), -1, wx + cx, wy + cy, 0);
      XTestFakeButtonEvent(x.display(), 1, True, 0);
      XTestFakeButtonEvent(x.display(), 1, False, 0);
      XSync(x.display(), False);
      ++clicks;
      return;
    }
    FAIL() << "no button " << label << " for " << AwaitingLine(machine.awaiting());
  };

  // The hand: presses the next button once the game offers it and took the last key.
  DrivenHost driven(*window, [&](Machine& machine) {
    machine.clock().DueAtNextTick();  // look again soon, as a person's hand would
    const Awaiting& a = machine.awaiting();
    const double now = machine.host().Now();
    // A press that the game never took would leave it waiting: fail rather than hang.
    if (Clock::now() - begin > std::chrono::seconds(90)) {
      ADD_FAILURE() << "stuck at " << AwaitingLine(a);
      throw ProgramExit{3};
    }
    if (machine.keyboard().HasKey() || now < quiet_until) return;
    if (a.kind == WaitKind::kSpin && moved && next == presses.size()) {
      throw ProgramExit{0};  // the next turn: the first one was played
    }
    if (a.kind == WaitKind::kContinue) {  // a surprise on the square moved to
      click(machine, "Continue");
      quiet_until = now + 0.2;
      return;
    }
    if (a.kind == WaitKind::kMove && !moved && next == presses.size()) {
      moved = true;
      // Where the hint would frame the square, and a way there over squares.
      const std::vector<OverlayMark>& hint = machine.overlay().layer(OverlayLayer::kHint);
      const auto& start = game::kCorners[turn_of == "Ann" ? 1 : 3];
      if (!hint.empty() && hint[0].shape == MarkShape::kOutline) {
        for (const std::string& arrow :
             ArrowsTo(machine.screen(), start.x, start.y, hint[0].x + 20, hint[0].y + 15)) {
          presses.push_back(arrow);
        }
      }
      presses.push_back("Space");
    }
    if (next < presses.size() && KeyLabelled(a, presses[next])) {
      if (presses[next] == "Spin")
        turn_of = a.words[0].find("Ann") != std::string::npos ? "Ann" : "Bob";
      click(machine, presses[next]);
      ++next;
      quiet_until = now + 0.1;
    }
  });
  MachineOptions options;
  options.folder = data;
  options.start_time_of_day = 36000;
  options.command_line = "QUIET";
  Machine machine(driven, options);
  int status = -1;
  try {
    status = game::RunGame(machine);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_LT(Clock::now() - begin, std::chrono::seconds(60));
  EXPECT_TRUE(moved) << "the turn's move was never reached";
  EXPECT_EQ(next, presses.size());
  EXPECT_EQ(setup_presses, 17u) << "presses to set up two players of three letters each";
  EXPECT_GE(clicks, 19);
}

#else

TEST(WindowChoices, TwoPlayersAreSetUpAndATurnIsPlayedWithTheMouseAlone) {
  GTEST_SKIP() << "built without the X test extension (libxtst-dev)";
}

#endif

}  // namespace
}  // namespace tob
