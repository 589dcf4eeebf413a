/*
 * Turns the size of a density into a line style and stagger step by direct index into ten rows,
 * once other values are refused.
 */
#include "artplot/density_table.h"

namespace tob::artplot {

bool LookUpDensity(int absolute_density, DensityRow& out) {
  static constexpr DensityRow kRows[] = {{0x8080, 4}, {0x8888, 2}, {0x94A4, 2}, {0x8C46, 2},
                                         {0xAAAA, 1}, {0xD6B6, 2}, {0xECEC, 4}, {0xEEEE, 3},
                                         {0xFEFE, 4}, {0xFFFF, 0}};
  if (absolute_density < 10 || absolute_density > 100 || absolute_density % 10 != 0) return false;
  // Density 10 takes row 0 and 100 takes row 9.
  out = kRows[absolute_density / 10 - 1];
  return true;
}

}  // namespace tob::artplot
