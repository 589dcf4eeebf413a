/*
 * Measures and paints the mouse arrow from one table of strings, so the rectangle reported and the
 * pixels written follow the same shape.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/screen/screen.h"

namespace tob {

namespace {
// The pointer: 'X' outline in black, '.' body in white, blanks leave the picture.
constexpr const char* kArrow[] = {
    "X",        "XX",       "X.X",       "X..X",       "X...X",       "X....X",
    "X.....X",  "X......X", "X.......X", "X........X", "X.....XXXXX", "X..X..X",
    "X.X X..X", "XX  X..X", "X    X..X", "     XXXX",
};
}  // namespace

ScreenRect PointerArrowRect(int x, int y) {
  int width = 0, height = 0;
  for (const char* line : kArrow) {
    width = std::max(width, static_cast<int>(std::strlen(line)));
    ++height;
  }
  // The widest row has 11 characters and there are 16 rows, so a tip at (636, 340) gives 636..647
  // by 340..356, clipped to 636..640 by 340..350.
  return ScreenRect{x, y, x + width, y + height}.Clipped();
}

void DrawPointerArrow(uint32_t* rgb, int x, int y) {
  int row = 0;
  for (const char* line : kArrow) {
    // The row advances before the skip, so at y = -3 the fourth string lands on picture row 0.
    int py = y + row++;
    if (py < 0 || py >= kScreenHeight) continue;
    for (int col = 0; line[col] != '\0'; ++col) {
      int px = x + col;
      // Without the column check, a pixel past the right edge would land at the start of the next
      // row.
      if (px < 0 || px >= kScreenWidth || line[col] == ' ') continue;
      rgb[py * kScreenWidth + px] = line[col] == 'X' ? 0x000000u : 0xFFFFFFu;
    }
  }
}

}  // namespace tob
