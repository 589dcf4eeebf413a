#pragma once
// Where the 640 x 350 picture goes in the window: scaled to the 4:3 shape an EGA monitor gave
// it, as large as fits, centred with bars on the remaining sides.
namespace tob::hosts {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

Rect LetterboxRect(int window_w, int window_h);

// A window position to the screen's 640 x 350 pixel grid (clamped to the picture).
void WindowToScreen(const Rect& picture, int wx, int wy, int& sx, int& sy);

// A first window size: the largest 4:3 size that fits comfortably in the usable desktop area
// (at least 320 x 240).
void FirstWindowSize(int desktop_w, int desktop_h, int& w, int& h);

}  // namespace tob::hosts
