// Input through a real (off-screen) window: what a player does between two looks of the program
// at the keyboard and mouse must still arrive.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "hosts/sdl/sdl_host.h"
#include "platform/machine.h"

namespace tob {
namespace {

class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The player's own settings are never touched by a test.
    config_ = std::filesystem::path(TOBERICK_BINARY_DIR) / "window-input-config" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(config_);
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    Open();
  }
  void Open() {
    machine_.reset();
    host_.reset();
    std::string error;
    host_ = sdl::CreateSdlHost(sdl::SdlOptions{}, error);
    if (!host_) GTEST_SKIP() << "no SDL here: " << error;
    MachineOptions options;
    options.start_time_of_day = 36000;
    machine_ = std::make_unique<Machine>(*host_, options);
  }
  void TearDown() override {
    machine_.reset();
    host_.reset();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(config_);
  }
  std::string SettingsText() const {
    std::ifstream in(config_ / "toberick" / "settings");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void PushKey(SDL_Scancode scancode, SDL_Keycode sym) {
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.scancode = scancode;
    k.key.keysym.sym = sym;
    SDL_PushEvent(&k);
  }
  bool OverlayText(const std::string& text) {
    for (const OverlayMark& m : ShownMarks(machine_->screen(), machine_->overlay(), host_->Now())) {
      if (m.shape == MarkShape::kText && m.text.find(text) != std::string::npos) return true;
    }
    return false;
  }
  uint16_t Buttons() {
    MouseRegisters r;
    r.ax = 3;
    machine_->mouse().Int33(r);
    return r.bx;
  }
  static void PushButton(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  std::filesystem::path config_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<Machine> machine_;
};

TEST_F(WindowInput, AHangUpEndsTheGameAsATerminateDoesAndKeepsTheSettings) {
  PushKey(SDL_SCANCODE_F2, SDLK_F2);
  machine_->Idle();
  ::raise(SIGHUP);  // without a handler of the window's, this ends the test program
  bool ended = false;
  for (int i = 0; i < 100 && !ended; ++i) {
    try {
      machine_->Idle();
    } catch (const ProgramExit& exit) {
      ended = true;
      EXPECT_EQ(exit.status, 0);
    }
  }
  EXPECT_TRUE(ended);
  EXPECT_NE(SettingsText().find("symbols = on"), std::string::npos);
}

TEST_F(WindowInput, AQuickClickIsHeldUntilTheProgramHasSeenIt) {
  // Pressed and released before the program looks: the press must not be lost.
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
  PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
  machine_->Idle();
  EXPECT_EQ(Buttons(), 2);
  EXPECT_EQ(Buttons(), 2);  // the same look may read it several times
  machine_->Idle();
  EXPECT_EQ(Buttons(), 0);  // once seen, the release follows
}

TEST_F(WindowInput, AClickThatArrivesWhileTheWindowWaitsIsThereAtTheProgramsNextLook) {
  // The press comes in during the wait at the end of an idle pass; the program looks at the
  // mouse before it idles again, and must see it then.
  std::thread clicker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
  });
  const auto begin = std::chrono::steady_clock::now();
  uint16_t seen = 0;
  while (!seen && std::chrono::steady_clock::now() - begin < std::chrono::seconds(2)) {
    machine_->Idle();
    seen = Buttons();
  }
  clicker.join();
  EXPECT_EQ(seen, 1);
  machine_->Idle();
  EXPECT_EQ(Buttons(), 0);
}

TEST_F(WindowInput, HostKeysSwitchTheAidsAndTheSoundAndAreRememberedNotTyped) {
  PushKey(SDL_SCANCODE_F2, SDLK_F2);
  PushKey(SDL_SCANCODE_F3, SDLK_F3);
  PushKey(SDL_SCANCODE_F6, SDLK_F6);
  PushKey(SDL_SCANCODE_F6, SDLK_F6);
  machine_->Idle();
  EXPECT_TRUE(machine_->overlay().aid(Aid::kSymbols));
  EXPECT_TRUE(machine_->overlay().aid(Aid::kHint));
  EXPECT_FALSE(machine_->overlay().aid(Aid::kPalette));
  EXPECT_TRUE(OverlayText("Sound 80%")) << "the level is shown";
  EXPECT_EQ(machine_->keyboard().Read(), "") << "the game never sees the host's keys";
  const std::string saved = SettingsText();
  EXPECT_NE(saved.find("symbols = on"), std::string::npos) << saved;
  EXPECT_NE(saved.find("volume = 80"), std::string::npos) << saved;

  Open();  // the next run
  machine_->Idle();
  EXPECT_TRUE(machine_->overlay().aid(Aid::kSymbols));
  EXPECT_TRUE(machine_->overlay().aid(Aid::kHint));
  PushKey(SDL_SCANCODE_F5, SDLK_F5);
  machine_->Idle();
  EXPECT_TRUE(OverlayText("Sound off"));
  EXPECT_NE(SettingsText().find("mute = on"), std::string::npos);
}

TEST_F(WindowInput, PauseHoldsTheGamesClockUntilAnyKeyWhichTheGameDoesNotGet) {
  machine_->Idle();
  const double before = host_->Now();
  PushKey(SDL_SCANCODE_F1, SDLK_F1);
  std::thread presser([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // Any key but A (which opens the aids card from the help card). Its letter, which comes
    // as text, is typed on a real keyboard in WindowAccents.*: sdl2-compat, the SDL 2 of SDL 3,
    // cannot hand a pushed text event on.
    PushKey(SDL_SCANCODE_Q, SDLK_q);
  });
  const auto begin = std::chrono::steady_clock::now();
  machine_->Idle();  // shows the help card and waits for the key
  const double real =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  presser.join();
  EXPECT_GE(real, 0.35);
  EXPECT_LT(host_->Now() - before, 0.2) << "the game's clock stood still";
  EXPECT_FALSE(OverlayText("paused")) << "the card goes with the pause";
  machine_->Idle();
  EXPECT_EQ(machine_->keyboard().Read(), "");
}

// Keys without a letter arrive as extended BIOS keys; letters, which come as text, are typed on a
// real keyboard in WindowAccents.* (sdl2-compat, the SDL 2 of SDL 3, cannot hand a pushed text
// event on).
TEST_F(WindowInput, KeysArriveAsBiosKeys) {
  PushKey(SDL_SCANCODE_LEFT, SDLK_LEFT);
  PushKey(SDL_SCANCODE_HOME, SDLK_HOME);
  machine_->Idle();
  EXPECT_EQ(machine_->keyboard().Read(), std::string("\0K", 2));
  EXPECT_EQ(machine_->keyboard().Read(), std::string("\0G", 2));
  EXPECT_EQ(machine_->keyboard().Read(), "");
}

}  // namespace
}  // namespace tob
