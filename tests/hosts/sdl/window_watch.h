#pragma once
// The window a test's host opens, found the way SDL documents: by the number its window events
// carry (SDL_GetWindowFromID), read by an event watch. SDL gives no fixed number to a first
// window (SDL 3 numbers every object from one counter), and a host's end stops SDL with its
// watches, so a watch is made before each host and outlives it.
#include <SDL2/SDL.h>

#include <atomic>

namespace tob::test {

class WindowWatch {
 public:
  WindowWatch() {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    SDL_AddEventWatch(&WindowWatch::Seen, this);
  }
  ~WindowWatch() {
    // After the host has stopped SDL both are no-ops.
    SDL_DelEventWatch(&WindowWatch::Seen, this);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  // The window of the newest window event; null before there was one.
  SDL_Window* window() const {
    const Uint32 id = id_;
    return id ? SDL_GetWindowFromID(id) : nullptr;
  }

 private:
  static int Seen(void* self, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT)
      static_cast<WindowWatch*>(self)->id_ = event->window.windowID;
    return 0;
  }
  std::atomic<Uint32> id_{0};
};

}  // namespace tob::test
