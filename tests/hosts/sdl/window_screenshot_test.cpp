// F12 in a real (off-screen) window: the picture goes to the picture folder at the shape the
// player sees, and the title says where for a moment.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/window_watch.h"
#include "platform/machine.h"
#include "temp_folder.h"

namespace tob {
namespace {

namespace fs = std::filesystem;

// The width and height from a PNG file's header.
std::pair<int, int> PngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  auto word = [&](int at) { return h[at] << 24 | h[at + 1] << 16 | h[at + 2] << 8 | h[at + 3]; };
  return {word(16), word(20)};
}

void PressF12() {
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.scancode = SDL_SCANCODE_F12;
  k.key.keysym.sym = SDLK_F12;
  SDL_PushEvent(&k);
}

TEST(WindowScreenshot, F12SavesTheShownShapeInThePictureFolderAndSaysWhere) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const test::TempFolder pictures_folder("toberick-shots");
  const fs::path& folder = pictures_folder.path();
  sdl::SdlOptions options;
  options.picture_folder = folder;
  std::string error;
  const test::WindowWatch watch;
  std::unique_ptr<Host> host = sdl::CreateSdlHost(options, error);
  if (!host) GTEST_SKIP() << "no SDL here: " << error;
  MachineOptions machine_options;
  machine_options.start_time_of_day = 36000;
  auto machine = std::make_unique<Machine>(*host, machine_options);
  machine->screen().SetGraphicsMode(0, 0);

  PressF12();
  machine->Idle();
  PressF12();  // two within a second keep both pictures
  machine->Idle();
  std::vector<fs::path> pictures;
  for (const auto& entry : fs::directory_iterator(folder)) pictures.push_back(entry.path());
  ASSERT_EQ(pictures.size(), 2u);
  for (const auto& p : pictures) {
    EXPECT_EQ(p.extension(), ".png");
    EXPECT_EQ(PngSize(p), std::make_pair(1280, 960));  // 4:3, not the page's 640 x 350
  }
  SDL_Window* window = watch.window();
  ASSERT_NE(window, nullptr);
  const std::string title = SDL_GetWindowTitle(window);
  EXPECT_EQ(title.rfind("TOBERICK - picture saved to " + folder.string() + "/toberick-", 0), 0u)
      << title;

  // The note goes after two seconds.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::string(SDL_GetWindowTitle(window)) != "TOBERICK" &&
         std::chrono::steady_clock::now() < give_up) {
    machine->Idle();
  }
  EXPECT_STREQ(SDL_GetWindowTitle(window), "TOBERICK");

  machine.reset();
  host.reset();
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace tob
