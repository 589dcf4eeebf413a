#pragma once
// The line style and stagger step chosen by a density command.
#include <cstdint>

namespace tob::artplot {

struct DensityRow {
  uint16_t line_style;
  int16_t stagger_step;
};

// For densities 10, 20 .. 100 (absolute value); false for any other value, which leaves the
// style and step as they were.
bool LookUpDensity(int absolute_density, DensityRow& out);

}  // namespace tob::artplot
