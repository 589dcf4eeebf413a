// A box of the picture goes to a guest as runs and repeated rows, and comes back pixel for pixel;
// bytes a guest cannot trust are refused, never drawn past the box.
#include "room/picture_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/screen/screen.h"

namespace tob::room {
namespace {

std::vector<uint8_t> RoundTrip(const std::vector<uint8_t>& pixels, int pitch, int w, int h,
                               std::size_t* size = nullptr) {
  const std::vector<uint8_t> bytes = EncodePictureRows(pixels.data(), pitch, w, h);
  if (size) *size = bytes.size();
  std::vector<uint8_t> out(static_cast<std::size_t>(w) * h, 0xEE);
  const auto refused = DecodePictureRows(bytes, out.data(), w, w, h);
  EXPECT_FALSE(refused) << *refused;
  return out;
}

std::vector<uint8_t> Crop(const uint8_t* pixels, int pitch, int x, int y, int w, int h) {
  std::vector<uint8_t> box;
  for (int r = 0; r < h; ++r) {
    box.insert(box.end(), pixels + (y + r) * pitch + x, pixels + (y + r) * pitch + x + w);
  }
  return box;
}

// A picture like the game's: flat squares with borders, a line of text, a marker.
Screen BoardLikeScreen() {
  Screen screen;
  screen.SetGraphicsMode(0, 0);
  screen.FilledBox(0, 0, 639, 349, 2);
  for (int j = 0; j < 10; ++j) {
    for (int i = 0; i < 13; ++i) {
      screen.FilledBox(5 + 40 * i, 4 + 31 * j, 44 + 40 * i, 34 + 31 * j, 9 + (i + j) % 6);
      screen.Box(5 + 40 * i, 4 + 31 * j, 44 + 40 * i, 34 + 31 * j, 7);
    }
  }
  screen.Ellipse(265, 174, 12, 1);
  screen.Locate(24, 1);
  screen.SetTextColour(15, 0);
  screen.Print("It's your turn Ann.  Press <ENTER> to spin, or click the left mouse button.");
  return screen;
}

TEST(PictureCodec, BoxesOfAPictureComeBackExactlyAndSmall) {
  const Screen screen = BoardLikeScreen();
  const uint8_t* page = screen.page_pixels(0);
  struct Box {
    int x, y, w, h;
  };
  // The whole picture, one cell, a text row, odd sizes at the edges, a single pixel.
  for (const Box b : {Box{0, 0, 640, 350}, Box{45, 35, 40, 31}, Box{0, 322, 640, 14},
                      Box{633, 340, 7, 10}, Box{300, 200, 1, 1}, Box{0, 0, 1, 350}}) {
    const std::vector<uint8_t> box = Crop(page, kScreenWidth, b.x, b.y, b.w, b.h);
    std::size_t size = 0;
    EXPECT_EQ(RoundTrip(box, b.w, b.w, b.h, &size), box) << b.x << "," << b.y;
    EXPECT_LE(size, box.size() / 2 + 8) << "runs should never cost more than raw indices here";
  }
  std::size_t whole = 0;
  RoundTrip(Crop(page, kScreenWidth, 0, 0, 640, 350), 640, 640, 350, &whole);
  EXPECT_LT(whole, 24u * 1024) << "a guest who joins gets the whole picture in one go";
}

TEST(PictureCodec, NoisyAndLongRunsComeBackExactly) {
  std::mt19937 random(7);
  // Noise is the worst case (one byte a pixel); long runs need the varint lengths.
  std::vector<uint8_t> noise(123 * 45);
  for (auto& p : noise) p = static_cast<uint8_t>(random() % 16);
  EXPECT_EQ(RoundTrip(noise, 123, 123, 45), noise);
  std::vector<uint8_t> runs(5000 * 3, 4);
  runs[4999] = 5;
  runs[5000 * 2 + 17] = 15;
  EXPECT_EQ(RoundTrip(runs, 5000, 5000, 3), runs);
  // Read from a wider picture: only the box's columns count.
  std::vector<uint8_t> wide(20 * 4, 3);
  wide[19] = 9;
  EXPECT_EQ(RoundTrip(wide, 20, 19, 4), std::vector<uint8_t>(19 * 4, 3))
      << "the column past the box leaked into it";
}

TEST(PictureCodec, UntrustworthyBytesAreRefusedWithoutWritingPastTheBox) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int w, h;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, 4, 1},
      {"a row short", {0x14}, 4, 2},
      {"a run past the row", {0x15}, 4, 1},
      {"a run of none", {0x10, 0x14}, 4, 1},
      {"a repeat on the first row", {0x00, 0x01}, 4, 1},
      {"a repeat past the box", {0x14, 0x00, 0x02}, 4, 2},
      {"a repeat of none", {0x14, 0x00, 0x00}, 4, 2},
      {"a cut long run", {0x1F}, 40, 1},
      {"a long run past the row", {0x1F, 0x7F}, 40, 1},
      {"an endless varint", {0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, 40, 1},
      {"bytes left over", {0x14, 0x14}, 4, 1},
      {"bytes for an empty box", {0x14}, 0, 0},
  };
  for (const Case& c : cases) {
    // A guard column either side of every row shows a write outside the box.
    const int pitch = c.w + 2;
    std::vector<uint8_t> out(static_cast<std::size_t>(pitch) * (c.h + 1), 0xEE);
    const auto refused = DecodePictureRows(c.bytes, out.data() + 1, pitch, c.w, c.h);
    EXPECT_TRUE(refused.has_value()) << c.what << " was taken";
    for (int y = 0; y < c.h; ++y) {
      EXPECT_EQ(out[static_cast<std::size_t>(y) * pitch], 0xEE) << c.what;
      EXPECT_EQ(out[static_cast<std::size_t>(y) * pitch + pitch - 1], 0xEE) << c.what;
    }
  }
}

}  // namespace
}  // namespace tob::room
