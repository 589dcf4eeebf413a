#pragma once
// The window backend: SDL2 window, audio, keyboard and mouse.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/machine.h"

namespace tob {

struct SdlOptions {
  bool fullscreen = false;
  std::filesystem::path picture_folder = ".";  // where F12 saves its pictures
  // Where the window keeps the player's settings; empty: the user's configuration folder.
  std::filesystem::path settings_file;
};

// Opens the window and the audio device. Without a display it returns nullptr and puts the
// reason in error. No audio device is not an error: the speaker keeps its timing in silence.
std::unique_ptr<Host> CreateSdlHost(const SdlOptions& options, std::string& error);

}  // namespace tob
