#pragma once
// The window's picture: the presenter's picture scaled into the window with the overlay's marks
// over it and the choices' band below it, drawn again only where it changed. On an X display it
// goes to the server band by band (the window has no surface there); elsewhere it is composed
// into the window's surface, or into a frame beside it when that surface holds other pixels.
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>

#include "hosts/sdl/sdl_handles.h"
#include "hosts/sdl/x11/x11_picture.h"
#include "hosts/shared/host_shell.h"
#include "hosts/shared/letterbox.h"
#include "platform/machine.h"

namespace tob::sdl {

class WindowPicture {
 public:
  // Opens what the window's picture needs; false when it cannot be drawn at all.
  bool Open(SDL_Window* window);
  // Shows the frame the shell gives (HostShell::Idle's present) in the window.
  void Present(SDL_Window* window, hosts::HostShell& shell, Machine& machine,
               const hosts::ShownFrame& frame);

 private:
  void PresentToX(SDL_Window* window, hosts::HostShell& shell, Machine& machine,
                  const hosts::ShownFrame& frame);
  void PresentOnSurface(SDL_Window* window, hosts::HostShell& shell, Machine& machine,
                        const hosts::ShownFrame& frame);
  void SendBand(const hosts::HostShell& shell, Machine& machine, int w, int h);

  // On an X display the picture goes to the server band by band, and the window has no surface.
  std::unique_ptr<X11Picture> x11_;
  // The picture is composed straight into the window's surface when that holds 0x00RRGGBB
  // pixels; only a surface of another format needs this frame of its size beside it.
  SurfaceHandle frame_;
  SDL_Surface* drawn_surface_ = nullptr;  // the window surface the picture was last drawn for
};

// The picture's part of a window w x h: all of it, or what the choices' band leaves.
int PictureAreaHeight(const hosts::HostShell& shell, int w, int h);
inline hosts::Rect PictureRect(const hosts::HostShell& shell, int w, int h) {
  return hosts::LetterboxRect(w, PictureAreaHeight(shell, w, h));
}

}  // namespace tob::sdl
