#pragma once
// Whether full screen on this display must be made without a window manager. SDL asks the window
// manager for full screen and waits a tenth of a second for it to answer; where none runs (a
// kiosk, a bare X server), nobody answers, and a window covering the display without a border
// is the same full screen at once.
namespace tob::sdl {

// True on an X display where no running window manager says it makes windows full screen.
bool NoWindowManagerForFullScreen();

}  // namespace tob::sdl
