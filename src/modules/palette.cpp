#include "modules/utility.h"

namespace tob::modules {

namespace {
// The usual EGA colours for 0..8; 9..14 each a primary or pair of primaries at both
// intensities; 15 white.
constexpr std::array<int16_t, 16> kStartUpPalette = {0,  1, 2,  3,  4,  5,  20, 7,
                                                     56, 9, 18, 27, 36, 45, 54, 63};
}  // namespace

void Utility::SelectPalette(std::array<int16_t, 17>& palette) {
  shared.Message.clear();
  for (std::size_t i = 0; i < kStartUpPalette.size(); ++i) palette[i] = kStartUpPalette[i];
  if (shared.Message.empty() && !machine_.screen().LoadPalette(palette.data())) {
    // Start-up decides what to do about the display; here it is only recorded.
    shared.Message = "< Palette not supported! >";
  }
}

}  // namespace tob::modules
