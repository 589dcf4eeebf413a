// Text cells on the graphics screen, the text modes, the cursor and the text shadow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/screen/screen.h"

namespace tob {
namespace {

TEST(Glyphs, CodePageShapesArePresent) {
  auto blank = [](uint8_t ch) {
    const uint8_t* g = Cp437Glyph8x14(ch);
    for (int i = 0; i < kCellHeight; ++i)
      if (g[i] != 0) return false;
    return true;
  };
  EXPECT_TRUE(blank(32));
  EXPECT_TRUE(blank(0));
  for (int ch = 33; ch < 127; ++ch) EXPECT_FALSE(blank(ch)) << ch;
  for (int ch = 170; ch <= 218; ++ch) EXPECT_FALSE(blank(ch)) << ch;  // not sign, shading, boxes
  // The vertical box line runs through the whole cell so that frames join up.
  const uint8_t* bar = Cp437Glyph8x14(179);
  EXPECT_NE(bar[0], 0);
  EXPECT_EQ(bar[0], bar[kCellHeight - 1]);
  const uint8_t* full = Cp437Glyph8x14(219);
  for (int i = 0; i < kCellHeight; ++i) EXPECT_EQ(full[i], 0xFF);
}

class GraphicsTextTest : public ::testing::Test {
 protected:
  void SetUp() override { screen.SetGraphicsMode(0, 0); }
  Screen screen;
};

TEST_F(GraphicsTextTest, GlyphReplacesItsCellInForegroundOverZero) {
  screen.FilledBox(0, 0, 639, 349, 9);
  screen.Locate(3, 5);
  screen.SetTextColour(14, 4);  // the background colour does not apply on the graphics screen
  screen.Print("\xDB ");
  for (int y = 28; y < 42; ++y)
    for (int x = 32; x < 40; ++x) ASSERT_EQ(screen.GetPixel(x, y), 14) << x << "," << y;
  for (int y = 28; y < 42; ++y)
    for (int x = 40; x < 48; ++x) ASSERT_EQ(screen.GetPixel(x, y), 0) << x << "," << y;
  EXPECT_EQ(screen.GetPixel(31, 28), 9);
  EXPECT_EQ(screen.GetPixel(32, 27), 9);
  EXPECT_EQ(screen.CharAt(0, 3, 5), 0xDB);
  EXPECT_EQ(screen.ColourAt(0, 3, 5), 14);
  EXPECT_EQ(screen.cursor_col(), 7);
}

// Every glyph row goes onto the page eight pixels at once: each byte in every colour, printed
// over other pixels, must be its bits (leftmost the most significant) in the foreground over 0,
// and a print that changes no pixel marks nothing.
TEST_F(GraphicsTextTest, EveryGlyphIsItsBitsInTheForegroundAndOnlyAChangeIsMarked) {
  for (int ch = 0; ch < 256; ++ch) {
    const int row = 1 + ch / 80 % 25, col = 1 + ch % 80;
    const int fg = 1 + ch % 31;  // bit 4, the text modes' blink bit, is no colour here
    const int x0 = (col - 1) * kCellWidth, y0 = (row - 1) * kCellHeight;
    screen.FilledBox(x0, y0, x0 + kCellWidth - 1, y0 + kCellHeight - 1, 15 - ch % 16);
    screen.SetPixel(x0 + ch % kCellWidth, y0 + ch % kCellHeight, ch % 7);
    screen.SetTextColour(fg, 0);
    screen.Locate(row, col);
    screen.Print(std::string(1, static_cast<char>(ch)));
    const uint8_t* glyph = Cp437Glyph8x14(static_cast<uint8_t>(ch));
    for (int gy = 0; gy < kCellHeight; ++gy) {
      for (int gx = 0; gx < kCellWidth; ++gx) {
        const int want = (glyph[gy] & (0x80 >> gx)) != 0 ? fg & 15 : 0;
        ASSERT_EQ(screen.GetPixel(x0 + gx, y0 + gy), want)
            << "byte " << ch << " at " << gx << "," << gy;
      }
    }
    screen.ClearChanged();
    screen.Locate(row, col);
    screen.Print(std::string(1, static_cast<char>(ch)));
    EXPECT_TRUE(screen.changed().empty()) << "byte " << ch << " printed over itself";
    const int corner_x = x0 + kCellWidth - 1, corner_y = y0 + kCellHeight - 1;
    screen.SetPixel(corner_x, corner_y, (screen.GetPixel(corner_x, corner_y) + 1) % 16);
    screen.ClearChanged();
    screen.Locate(row, col);
    screen.Print(std::string(1, static_cast<char>(ch)));
    EXPECT_EQ(screen.changed(), (ScreenRect{x0, y0, x0 + kCellWidth, y0 + kCellHeight}))
        << "byte " << ch << " over one other pixel";
  }
}

TEST_F(GraphicsTextTest, ShadowIsPerPageAndCleared) {
  screen.Locate(24, 1);
  screen.Print("It's your turn");
  EXPECT_EQ(screen.RowText(0, 24).substr(0, 14), "It's your turn");
  EXPECT_EQ(screen.RowText(0, 24).size(), 80u);
  EXPECT_EQ(screen.RowText(1, 24), std::string(80, ' '));
  EXPECT_EQ(screen.CharAt(0, 26, 1), 32);  // outside the grid reads blank
  screen.Clear();
  EXPECT_EQ(screen.RowText(0, 24), std::string(80, ' '));
  EXPECT_EQ(screen.cursor_row(), 1);
}

TEST_F(GraphicsTextTest, WrapsAtRowEndAndNeverScrolls) {
  screen.Locate(1, 1);
  screen.Print("top");
  screen.Locate(24, 79);
  screen.Print("abc");
  EXPECT_EQ(screen.CharAt(0, 24, 80), 'b');
  EXPECT_EQ(screen.CharAt(0, 25, 1), 'c');
  screen.Locate(25, 79);
  screen.Print("xyz");
  EXPECT_EQ(screen.CharAt(0, 25, 79), 'x');
  EXPECT_EQ(screen.CharAt(0, 25, 80), 'z');  // the last cell takes what follows
  EXPECT_EQ(screen.cursor_row(), 25);
  EXPECT_EQ(screen.RowText(0, 1).substr(0, 3), "top");
}

TEST_F(GraphicsTextTest, LocateClampsToTheGrid) {
  screen.Locate(0, 200);
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_col(), 80);
  screen.Locate(99, -4);
  EXPECT_EQ(screen.cursor_row(), 25);
  EXPECT_EQ(screen.cursor_col(), 1);
}

TEST(TextMode, FortyColumnsHaveDoubleWidthCellsWithBackground) {
  Screen screen;
  screen.SetTextMode(40);
  EXPECT_EQ(screen.text_columns(), 40);
  screen.SetTextColour(14, 6);
  screen.Clear();
  screen.Locate(5, 40);
  screen.Print("\xDB");
  EXPECT_EQ(screen.RowText(0, 5).size(), 40u);
  EXPECT_EQ(screen.CharAt(0, 5, 40), 0xDB);
  std::vector<uint32_t> rgb(kScreenWidth * kScreenHeight);
  screen.RenderRgb(rgb.data());
  const uint32_t yellow = EgaColourToRgb(62), brown = EgaColourToRgb(20);
  EXPECT_EQ(rgb[(4 * 14 + 3) * kScreenWidth + 39 * 16], yellow);
  EXPECT_EQ(rgb[(4 * 14 + 3) * kScreenWidth + 639], yellow);          // 16 px wide
  EXPECT_EQ(rgb[(4 * 14 + 3) * kScreenWidth + 38 * 16 + 15], brown);  // cleared in background
  EXPECT_THROW(screen.SetTextMode(60), MachineError);
}

TEST(TextMode, CursorIsDrawnOnlyWhenAskedAndVisible) {
  Screen screen;
  screen.SetTextMode(80);
  screen.Locate(2, 3);
  screen.SetCursorShape(0, 7);  // the whole cell
  std::vector<uint32_t> with(kScreenWidth * kScreenHeight), without(with.size());
  screen.RenderRgb(with.data(), true);
  screen.RenderRgb(without.data(), false);
  const std::size_t at = (14 + 6) * kScreenWidth + 2 * 8 + 3;
  EXPECT_EQ(with[at], EgaColourToRgb(7));
  EXPECT_EQ(without[at], 0u);
  screen.SetCursorVisible(false);
  screen.RenderRgb(with.data(), true);
  EXPECT_EQ(with[at], 0u);
}

}  // namespace
}  // namespace tob
