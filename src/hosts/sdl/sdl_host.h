#pragma once
// The window backend: SDL2 window, audio, keyboard and mouse.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/machine.h"

namespace tob::sdl {

struct SdlOptions {
  bool fullscreen = false;
  std::filesystem::path picture_folder = ".";  // where F12 saves its pictures
  // When given, asked at each F12 instead: a pictures folder made since the start is found.
  std::function<std::filesystem::path()> find_picture_folder;
  // Where the window keeps the player's settings; empty: the user's configuration folder.
  std::filesystem::path settings_file;
  // Without a settings file yet, the aids card greets the player first (the game's window
  // does; a test of the window need not).
  bool greet_first_start = false;
};

// Opens the window and the audio device. Without a display it returns nullptr and puts the
// reason in error. No audio device is not an error: the speaker keeps its timing in silence.
std::unique_ptr<Host> CreateSdlHost(const SdlOptions& options, std::string& error);

}  // namespace tob::sdl
