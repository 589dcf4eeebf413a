#pragma once
#include <cstdint>

namespace tob {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;
inline constexpr int kPageCount = 2;
inline constexpr int kTextRows = 25;
inline constexpr int kCellWidth = 8;  // a text cell of the graphics screen
inline constexpr int kCellHeight = 14;

// The mode's own height-to-width ratio for a round circle on a 4:3 monitor showing 640 x 350.
inline constexpr double kDefaultAspect = (4.0 / 3.0) * (350.0 / 640.0);

// A 6-bit EGA colour (bits 0-2 blue, green, red at two thirds; bits 3-5 the same at one third)
// as 0x00RRGGBB.
constexpr uint32_t EgaColourToRgb(int ega) {
  auto level = [ega](int primary, int secondary) -> uint32_t {
    return ((ega >> primary) & 1) * 0xAA + ((ega >> secondary) & 1) * 0x55;
  };
  return (level(2, 5) << 16) | (level(1, 4) << 8) | level(0, 3);
}

}  // namespace tob
