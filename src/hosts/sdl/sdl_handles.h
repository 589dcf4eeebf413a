#pragma once
// SDL's handles owned: each goes with its holder, in the order the holder's members are
// declared (a window's surface before the window, the window before SDL itself).
#include <SDL2/SDL.h>

#include <memory>

namespace tob::sdl {

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using WindowHandle = std::unique_ptr<SDL_Window, WindowDeleter>;

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL itself, from SDL_Init to SDL_Quit.
class SdlLibrary {
 public:
  SdlLibrary() = default;
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
  ~SdlLibrary() { SDL_Quit(); }
};

// An open audio device; 0 when none is open.
class AudioDevice {
 public:
  AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  ~AudioDevice() { Close(); }
  // Opens the default device as SDL_OpenAudioDevice does; false, with SDL's error, when it
  // cannot.
  bool Open(const SDL_AudioSpec& want, SDL_AudioSpec& have) {
    Close();
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    return id_ != 0;
  }
  void Close() {
    if (id_) SDL_CloseAudioDevice(id_);
    id_ = 0;
  }
  SDL_AudioDeviceID id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  SDL_AudioDeviceID id_ = 0;
};

}  // namespace tob::sdl
