#pragma once
// How a box of the shown picture travels to a room's guests: colour indices (0..15), row by row,
// as runs of one colour, and a row that repeats the one above it as a count. The board is made of
// flat squares 31 rows high, so a whole picture is a few kilobytes where its raw indices are
// 112 KB, and a blinking cursor's box is a handful of bytes.
//
// The bytes, row after row, each row filled exactly:
//   0x00 n        the previous row of the box again, n times (n a varint >= 1; not on row 0)
//   c << 4 | k    k pixels (1..14) of colour c
//   c << 4 | 15 n 15 + n pixels of colour c (n a varint)
// where a varint is 7 bits a byte, least significant first, the top bit set on all but the last.
// Runs never continue onto the next row. Anything else (a run past the row's end, a repeat on the
// first row, a run of length 0, bytes left over or missing) is refused.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tob::room {

// The box's pixels: w x h indices, read at pixels[y * pitch + x].
std::vector<uint8_t> EncodePictureRows(const uint8_t* pixels, int pitch, int w, int h);

// Writes the decoded box into out (w x h indices at out[y * pitch + x]); on a refusal returns
// why, and out may hold part of the box. Indices above 15 are never written.
std::optional<std::string> DecodePictureRows(std::span<const uint8_t> bytes, uint8_t* out,
                                             int pitch, int w, int h);

}  // namespace tob::room
