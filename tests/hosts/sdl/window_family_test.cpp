// The window as a family meets it, on a real X display: its first size fills most of the screen,
// closing it (or, when asked for, Esc) during a game asks first on the overlay, and a first start
// greets the player with the aids card.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "hosts/sdl/sdl_host.h"
#include "platform/machine.h"

// (Built where the tests have X: the virtual display's libraries.)
#ifdef TOBERICK_HAVE_XTEST
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>

#include "hosts/sdl/virtual_display.h"
#include "hosts/sdl/window_watch.h"

namespace tob {
namespace {

namespace fs = std::filesystem;
using test::VirtualDisplay;
using Clock = std::chrono::steady_clock;

void PushKey(SDL_Scancode scancode, SDL_Keycode sym) {
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.scancode = scancode;
  k.key.keysym.sym = sym;
  SDL_PushEvent(&k);
}

void PushQuit() {
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
}

void IdleFor(Machine& machine, std::chrono::milliseconds how_long) {
  for (auto begin = Clock::now(); Clock::now() - begin < how_long;) machine.Idle();
}

// The window's white pixels, as the X server holds them: a card's text and frame are white, the
// test's picture has none.
int WhitePixels(Display* display, Window window) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display, window, &a)) return -1;
  XImage* image = XGetImage(display, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) return -1;
  int white = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) white += (XGetPixel(image, x, y) & 0xFFFFFF) == 0xFFFFFF;
  }
  XDestroyImage(image);
  return white;
}

class WindowFamily : public ::testing::Test {
 protected:
  // A window on a display of the given size, with a settings file holding settings_text (none
  // at all when null).
  bool Open(const std::string& screen, const char* settings_text, bool greet = false) {
    std::string why;
    if (!x_.Start(why, screen)) {
      skip_ = why;
      return false;
    }
    environment_ = std::make_unique<test::WindowEnvironment>(
        x_, fs::path(TOBERICK_BINARY_DIR) / "window-family-config" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    sdl::SdlOptions options;
    options.settings_file = fs::path(TOBERICK_BINARY_DIR) / "window-family-config" /
                            ::testing::UnitTest::GetInstance()->current_test_info()->name() /
                            "settings";
    fs::create_directories(options.settings_file.parent_path());
    if (settings_text) std::ofstream(options.settings_file) << settings_text;
    options.greet_first_start = greet;
    settings_ = options.settings_file;
    std::string error;
    watch_ = std::make_unique<test::WindowWatch>();
    host_ = sdl::CreateSdlHost(options, error);
    if (!host_) {
      skip_ = error;
      return false;
    }
    MachineOptions machine_options;
    machine_options.start_time_of_day = 36000;
    machine_ = std::make_unique<Machine>(*host_, machine_options);
    // A picture without white, for the card to show on.
    machine_->screen().SetGraphicsMode(0, 0);
    machine_->screen().FilledBox(0, 0, 639, 349, 1);
    return true;
  }
  Window XWindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!TheWindow() || !SDL_GetWindowWMInfo(TheWindow(), &info)) return 0;
    return info.info.x11.window;
  }
  // Runs one idle pass of the game while another thread waits for the card to show in the
  // window, then answers with the key; the white pixels the card showed come back.
  int AnswerCard(SDL_Scancode scancode, SDL_Keycode sym) {
    std::atomic<int> seen{0};
    Display* display = x_.display();
    const Window window = XWindow();
    std::thread answer([&] {
      for (auto begin = Clock::now(); Clock::now() - begin < std::chrono::seconds(5);) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        seen = WhitePixels(display, window);
        if (seen > 500) break;
      }
      PushKey(scancode, sym);
    });
    try {
      machine_->Idle();
    } catch (...) {
      answer.join();
      throw;
    }
    answer.join();
    return seen;
  }
  void TearDown() override {
    machine_.reset();
    host_.reset();
    environment_.reset();
    std::error_code ignored;
    fs::remove_all(settings_.parent_path(), ignored);
  }

  VirtualDisplay x_;
  std::string skip_;
  std::unique_ptr<test::WindowEnvironment> environment_;
  fs::path settings_;
  SDL_Window* TheWindow() const { return watch_ ? watch_->window() : nullptr; }
  std::unique_ptr<test::WindowWatch> watch_;  // made before the host, so it outlives it
  std::unique_ptr<Host> host_;
  std::unique_ptr<Machine> machine_;
};

TEST_F(WindowFamily, TheFirstWindowIsTheLargest4By3ThatFitsTheScreen) {
  if (!Open("1920x1080x24", "")) GTEST_SKIP() << skip_;
  int w = 0, h = 0;
  ASSERT_NE(TheWindow(), nullptr);
  SDL_GetWindowSize(TheWindow(), &w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 960);
}

TEST_F(WindowFamily, ClosingTheWindowDuringAGameAsksFirstAndOnlyYEndsIt) {
  if (!Open("1024x768x24", "")) GTEST_SKIP() << skip_;
  IdleFor(*machine_, std::chrono::milliseconds(300));
  ASSERT_EQ(WhitePixels(x_.display(), XWindow()), 0);

  machine_->host_choices().game_in_play = true;
  const double before = host_->Now();
  PushQuit();
  EXPECT_GT(AnswerCard(SDL_SCANCODE_N, SDLK_n), 500) << "the question is on the overlay";
  EXPECT_LT(host_->Now() - before, 0.2) << "the game's clock stood still while it asked";
  EXPECT_TRUE(machine_->overlay().layer(OverlayLayer::kCard).empty());
  IdleFor(*machine_, std::chrono::milliseconds(200));
  EXPECT_EQ(machine_->keyboard().Read(), "") << "the answer is the host's";

  PushQuit();
  try {
    AnswerCard(SDL_SCANCODE_Y, SDLK_y);
    ADD_FAILURE() << "Y goes on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }

  // Outside a game, closing ends at once.
  machine_->host_choices().game_in_play = false;
  PushQuit();
  EXPECT_THROW(machine_->Idle(), ProgramExit);
}

TEST_F(WindowFamily, EscAsksFirstOnlyWhenThePlayerChoseSo) {
  if (!Open("1024x768x24", "ask-before-esc = on\n")) GTEST_SKIP() << skip_;
  IdleFor(*machine_, std::chrono::milliseconds(300));
  machine_->host_choices().game_in_play = true;
  PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  EXPECT_GT(AnswerCard(SDL_SCANCODE_N, SDLK_n), 500);
  EXPECT_EQ(machine_->keyboard().Read(), "") << "N: the game never sees the Esc";
  PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  AnswerCard(SDL_SCANCODE_Y, SDLK_y);
  EXPECT_EQ(machine_->keyboard().Read(), "\x1b") << "Y: the game ends by its own rule";

  // Before a game (at the setup's questions) Esc is the game's at once.
  machine_->host_choices().game_in_play = false;
  PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  machine_->Idle();
  EXPECT_EQ(machine_->keyboard().Read(), "\x1b");
}

TEST_F(WindowFamily, AFirstStartGreetsWithTheAidsCardWhoseKeysSwitchThemAndIsRemembered) {
  if (!Open("1024x768x24", nullptr, /*greet=*/true)) GTEST_SKIP() << skip_;
  // The card is up at the first pass; F9 switches the scoreboard there, Enter goes on.
  std::thread keys([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    PushKey(SDL_SCANCODE_F9, SDLK_F9);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PushKey(SDL_SCANCODE_P, SDLK_p);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
  });
  const auto begin = Clock::now();
  machine_->Idle();
  keys.join();
  EXPECT_GT(Clock::now() - begin, std::chrono::milliseconds(450)) << "the card waited";
  EXPECT_TRUE(machine_->overlay().aid(Aid::kScoreboard));
  EXPECT_EQ(machine_->host_choices().computer_pace, 2);
  EXPECT_EQ(machine_->keyboard().Read(), "") << "the card's keys are the host's";
  std::ifstream in(settings_);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("scoreboard = on"), std::string::npos) << text;
  EXPECT_NE(text.find("prince-plays-faster = 2"), std::string::npos) << text;
}

}  // namespace
}  // namespace tob
#endif  // TOBERICK_HAVE_XTEST
