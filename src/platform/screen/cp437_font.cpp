/*
 * Finds a character's 14 glyph bytes; all 256 codes have a place, so none overruns.
 */
#include <cstdint>

#include "platform/screen/screen.h"

namespace tob {

namespace {
constexpr uint8_t kGlyphs[256 * kCellHeight] = {
#include "platform/screen/cp437_font_data.inc"
};
}  // namespace

const uint8_t* Cp437Glyph8x14(uint8_t ch) { return &kGlyphs[ch * kCellHeight]; }

}  // namespace tob
