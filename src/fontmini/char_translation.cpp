#include <array>

#include "fontmini/font_mini.h"

namespace tob::fontmini {

namespace {

// Code page 437 codes 128..255 to the Windows character set of the fonts; 95 (the underscore)
// for box drawing, shading, most Greek letters and mathematical signs, which have no equivalent.
constexpr std::array<uint8_t, 128> kUpperHalf = {
    199, 252, 233, 226, 228, 224, 229, 231, 234, 235, 232, 239, 238, 236, 196, 197,  // 128
    201, 230, 198, 244, 246, 242, 251, 249, 255, 214, 220, 162, 163, 165, 112, 102,  // 144
    225, 237, 243, 250, 241, 209, 170, 186, 191, 95,  172, 189, 188, 161, 171, 187,  // 160
    95,  95,  95,  166, 95,  95,  95,  95,  95,  95,  95,  95,  95,  95,  95,  95,   // 176
    95,  95,  95,  95,  95,  95,  95,  95,  95,  95,  95,  95,  95,  95,  95,  95,   // 192
    95,  95,  95,  95,  95,  95,  95,  95,  95,  95,  95,  95,  95,  95,  95,  95,   // 208
    95,  223, 95,  182, 95,  95,  181, 95,  95,  95,  95,  95,  95,  216, 95,  95,   // 224
    95,  177, 95,  95,  95,  95,  95,  95,  176, 183, 183, 95,  110, 178, 95,  95,   // 240
};

}  // namespace

uint8_t TranslateChar(uint8_t code) { return code < 128 ? code : kUpperHalf[code - 128]; }

}  // namespace tob::fontmini
