#pragma once
// How readable one colour is on another, as the web's accessibility guidelines measure it: the
// ratio of relative luminances (1 to 21), with 4.5 the least for text. Colours are 0xRRGGBB.
#include <cstdint>

namespace tob {

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double RelativeLuminance(uint32_t rgb);

// (lighter + 0.05) / (darker + 0.05).
double ContrastRatio(uint32_t a, uint32_t b);

inline constexpr double kReadableContrast = 4.5;

// The colour itself when it reads at kReadableContrast on background; else the same colour
// mixed with white (on a dark background) or black (on a light one) just far enough that it
// does. Keeps its hue, so a player's colour stays that player's colour.
uint32_t ReadableOn(uint32_t colour, uint32_t background);

}  // namespace tob
