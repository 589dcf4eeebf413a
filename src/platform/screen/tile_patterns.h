#pragma once
// The tiles of Screen::TiledFill.

namespace tob {

// The colour of tile `tile` at screen pixel (x, y): tile = pattern * 256 + second colour * 16 +
// first colour, with patterns 1..8 from a fixed table of 8 x 8 two-colour patterns; any other
// tile (0..255, negative, or beyond pattern 8) is the plain first colour, tile & 15.
int TileColour(int tile, int x, int y);

}  // namespace tob
