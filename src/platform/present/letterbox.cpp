/*
 * Fits a centred 4:3 picture into a window, turns window points into screen pixels through that
 * rectangle, and picks a first window size that the desktop can hold.
 */
#include "platform/present/letterbox.h"

#include <algorithm>

#include "platform/ega.h"

namespace tob::present {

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
  // Multiplying before dividing keeps the fraction: the middle of the picture gives half of
  // kScreenWidth. A point in the bars beside the picture falls outside the range and is clamped to
  // the nearest edge.
  long dx = static_cast<long>(wx - picture.x) * kScreenWidth / picture.w;
  long dy = static_cast<long>(wy - picture.y) * kScreenHeight / picture.h;
  sx = static_cast<int>(std::clamp<long>(dx, 0, kScreenWidth - 1));
  sy = static_cast<int>(std::clamp<long>(dy, 0, kScreenHeight - 1));
}

void FirstWindowSize(int desktop_w, int desktop_h, int& w, int& h) {
  // Leave room for panels and the title bar; prefer multiples of the 640 x 480 shape.
  int avail_w = std::max(320, desktop_w * 9 / 10);
  int avail_h = std::max(240, desktop_h * 85 / 100);
  // Tries the largest size first. A 1920 x 1080 desktop leaves 1728 x 918, so 960 lines are too
  // many and 960 x 720 is taken.
  for (int k = 4; k >= 1; --k) {
    int kw = 640 * k / 2, kh = 480 * k / 2;  // 1280x960, 960x720, 640x480, 320x240
    if (kw <= avail_w && kh <= avail_h) {
      w = kw;
      h = kh;
      return;
    }
  }
  Rect r = LetterboxRect(avail_w, avail_h);
  w = r.w;
  h = r.h;
}

}  // namespace tob::present
