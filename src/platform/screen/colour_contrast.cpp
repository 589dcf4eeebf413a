/*
 * Measures how readable one colour is on another and blends it towards white or black where it
 * falls short. ReadableOn drives the rest: it tries blends from Mix and judges each by
 * ContrastRatio. That ratio rests on luminances, weighted sums of channels that Linear has freed
 * of the sRGB curve.
 */
#include "platform/screen/colour_contrast.h"

#include <algorithm>
#include <cmath>

namespace tob {
namespace {

double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

uint32_t Mix(uint32_t from, uint32_t to, double t) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>((from >> shift) & 255),
              b = static_cast<int>((to >> shift) & 255);
    const int c = static_cast<int>(std::lround(a + (b - a) * t));
    out |= static_cast<uint32_t>(std::clamp(c, 0, 255)) << shift;
  }
  return out;
}

}  // namespace

double RelativeLuminance(uint32_t rgb) {
  return 0.2126 * Linear(static_cast<int>((rgb >> 16) & 255)) +
         0.7152 * Linear(static_cast<int>((rgb >> 8) & 255)) +
         0.0722 * Linear(static_cast<int>(rgb & 255));
}

double ContrastRatio(uint32_t a, uint32_t b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t ReadableOn(uint32_t colour, uint32_t background) {
  if (ContrastRatio(colour, background) >= kReadableContrast) return colour;
  // At luminance 0.18 white gives 1.05 / 0.23, about 4.57, and black 0.23 / 0.05 = 4.6, so on
  // either side the end chosen reaches 4.5.
  const uint32_t towards = RelativeLuminance(background) < 0.18 ? 0xFFFFFF : 0x000000;
  // The ratio grows steadily with the mix: the least mix that reads, to a hundredth.
  for (int step = 1; step <= 100; ++step) {
    const uint32_t mixed = Mix(colour, towards, step / 100.0);
    if (ContrastRatio(mixed, background) >= kReadableContrast) return mixed;
  }
  return towards;
}

}  // namespace tob
