#pragma once
// Rasterises an outline font with FreeType into a raster font of Windows-1252 characters
// 32..255: monochrome, hinted, one cell height for all characters.
#include <string>

#include "fon/ne_writer.h"

namespace tob::fonb {

struct FontRequest {
  std::string outline_file;  // a TrueType file
  int pixels_per_em = 12;
  int weight = 400;
};

// Throws std::runtime_error when FreeType cannot open or render the font.
fontmini::RasterFont Rasterise(const FontRequest& request);

}  // namespace tob::fonb
