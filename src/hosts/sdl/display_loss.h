#pragma once
// What happens when the display takes the window away: another program destroys it, or the
// X server goes. Xlib's own answer is half a dozen lines of protocol detail and exit status 1;
// the game says one plain line instead and ends. The settings are saved at every change, so
// nothing the player chose is lost.
#include <SDL2/SDL.h>

namespace tob::sdl {

// Installs the handlers for the display of window (nothing for a display that is not X).
void EndPlainlyWhenTheDisplayGoes(SDL_Window* window);

// A closed terminal (SIGHUP) ends the game as SIGTERM does: SDL turns that into a quit, and the
// quit saves the settings. A SIGHUP ignored on purpose (nohup) stays ignored.
void HangUpAsTerminate();

}  // namespace tob::sdl
