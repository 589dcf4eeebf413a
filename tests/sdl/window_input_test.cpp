// Input through a real (off-screen) window: what a player does between two looks of the program
// at the keyboard and mouse must still arrive.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/machine.h"
#include "platform/sdl/sdl_host.h"

namespace tob {
namespace {

class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    host_ = CreateSdlHost(SdlOptions{}, error);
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
  std::unique_ptr<Host> host_;
  std::unique_ptr<Machine> machine_;
};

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

TEST_F(WindowInput, KeysAndTextArriveAsBiosKeys) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "y\xC3\xA9");
  SDL_PushEvent(&e);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.scancode = SDL_SCANCODE_LEFT;
  k.key.keysym.sym = SDLK_LEFT;
  SDL_PushEvent(&k);
  machine_->Idle();
  EXPECT_EQ(machine_->keyboard().Read(), "y");
  EXPECT_EQ(machine_->keyboard().Read(), "\x82");
  EXPECT_EQ(machine_->keyboard().Read(), std::string("\0K", 2));
  EXPECT_EQ(machine_->keyboard().Read(), "");
}

}  // namespace
}  // namespace tob
