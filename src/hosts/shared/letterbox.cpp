#include "hosts/shared/letterbox.h"

#include <algorithm>

#include "platform/screen/ega.h"

namespace tob::hosts {

Rect LetterboxRect(int window_w, int window_h) {
  Rect r;
  if (window_w <= 0 || window_h <= 0) return r;
  // Widest 4:3 rectangle inside the window.
  if (static_cast<long>(window_w) * 3 <= static_cast<long>(window_h) * 4) {
    r.w = window_w;
    r.h = window_w * 3 / 4;
  } else {
    r.h = window_h;
    r.w = window_h * 4 / 3;
  }
  r.x = (window_w - r.w) / 2;
  r.y = (window_h - r.h) / 2;
  return r;
}

void WindowToScreen(const Rect& picture, int wx, int wy, int& sx, int& sy) {
  if (picture.w <= 0 || picture.h <= 0) {
    sx = sy = 0;
    return;
  }
  long dx = static_cast<long>(wx - picture.x) * kScreenWidth / picture.w;
  long dy = static_cast<long>(wy - picture.y) * kScreenHeight / picture.h;
  sx = static_cast<int>(std::clamp<long>(dx, 0, kScreenWidth - 1));
  sy = static_cast<int>(std::clamp<long>(dy, 0, kScreenHeight - 1));
}

void FirstWindowSize(int desktop_w, int desktop_h, int& w, int& h) {
  // The largest 4:3 size in steps of 64 x 48 within 90 % of the work area's width and 93 % of
  // its height: the title bar and the frame still fit, and the text is as large as the screen
  // allows (1280 x 960 on a 1920 x 1080 screen, with or without a panel).
  const int avail_w = desktop_w * 90 / 100, avail_h = desktop_h * 93 / 100;
  const int steps = std::max(5, std::min(avail_w / 64, avail_h / 48));
  w = 64 * steps;
  h = 48 * steps;
}

}  // namespace tob::hosts
