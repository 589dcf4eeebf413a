/*
 * Draws short texts on a headless machine and compares the page with pixels worked out from the
 * same glyph patterns that went into the font file. The fixture loads slots 4 and 5 of a five-font
 * file, and its helpers list set pixels and expected pixels in one shared order, so whole pages
 * can be compared and a stray pixel anywhere fails. Slot, colour and direction persist in the font
 * state between draws, and tests that draw repeatedly clear the page when they need a fresh one.
 * The last tests build their own fonts for cases the fixture can't show.
 */
#include <gtest/gtest.h>

#include "font_fixture.h"

namespace tob::fontmini::testing {
namespace {

// Must differ from the heights of the other slots, 11, 12, 13 and 15, because tests recognise a
// font by its height.
constexpr int kHeight = 6;

using Pixels = std::vector<std::pair<int, int>>;

// In the order SetPixels() lists them: row by row, left to right.
void SortByRow(Pixels& p) {
  std::sort(p.begin(), p.end(), [](auto a, auto b) {
    // Compares y before x, so (5, 0) comes ahead of (0, 1).
    return std::pair(a.second, a.first) < std::pair(b.second, b.first);
  });
}

// Slots 1..5; slot n covers 32..255 with n-dependent heights so a test can tell them apart.
// Slot 4 is the test font: kHeight high, default character '?'.
class TextDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<RasterFont> fonts;
    for (int n = 1; n <= 5; ++n) {
      // The default character is given as an offset from the first one: '?' is 63, so 63 - 32 =
      // 31.
      fonts.push_back(PatternFont(32, 255, n == 4 ? kHeight : 10 + n, '?' - 32));
    }
    folder.Write("T.FON", FileOf(fonts));
    // Slots 1 to 3 are registered by these loads but never loaded, which the slot test depends on,
    // and slot 5 is the one loaded last.
    rig.Load("T.FON", 4);
    rig.Load("T.FON", 5);
  }

  // Draws text in slot 4 in the given direction, colour 9, from (x, y).
  void Draw(std::string_view text, int16_t x, int16_t y, int16_t direction = 0) {
    // All three settings are made on each call, since they would otherwise carry over from an
    // earlier draw.
    SelectFont(rig.font, 4);
    SetTextColour(rig.font, 9);
    SetTextDirection(rig.font, direction);
    DrawText(rig.machine(), rig.font, x, y, text, out_x, out_y);
  }

  // The pixels set on the drawn page, as coordinates.
  Pixels SetPixels() {
    // Scans the whole 640 by 350 page and counts anything but colour 0, so it is of use only on a
    // page cleared to 0.
    Pixels set;
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (rig.Pixel(x, y) != 0) set.emplace_back(x, y);
      }
    }
    return set;
  }

  // Where the glyph of code lands when drawn upright with its top-left at (x, y).
  static Pixels Upright(int code, int x, int y) {
    const RasterGlyph g = PatternGlyph(code, WidthOf(code), kHeight);
    Pixels set;
    for (int r = 0; r < kHeight; ++r) {
      for (int i = 0; i < g.width; ++i) {
        if (g.pixels[r * g.width + i]) set.emplace_back(x + i, y + r);
      }
    }
    SortByRow(set);
    return set;
  }

  FontFolder folder;
  // The rig is built from the folder, so the folder must be declared first.
  FontRig rig{folder};
  // Starts at -1, so a draw that fails to set the end position is noticed.
  int16_t out_x = -1, out_y = -1;
};

TEST_F(TextDrawing, DrawsEachGlyphAtItsSizeAndAdvancesByItsWidth) {
  Draw("AB", 100, 50);
  Pixels expected = Upright('A', 100, 50);
  for (auto p : Upright('B', 100 + WidthOf('A'), 50)) expected.push_back(p);
  // The two glyphs share rows, so their lists must be merged by row to match the page scan.
  SortByRow(expected);
  EXPECT_EQ(SetPixels(), expected);
  EXPECT_EQ(rig.Pixel(100, 50), 9) << "in the chosen colour";
  EXPECT_EQ(out_x, 100 + WidthOf('A') + WidthOf('B'));
  EXPECT_EQ(out_y, 50 + kHeight);
}

TEST_F(TextDrawing, EmptyTextDrawsNothing) {
  Draw("", 30, 40);
  EXPECT_TRUE(SetPixels().empty());
  EXPECT_EQ(out_x, 30);
  // Even with no characters, the end position moves down by the font's height: 40 + 6 = 46.
  EXPECT_EQ(out_y, 40 + kHeight);
}

TEST_F(TextDrawing, ClearBitsKeepTheBackground) {
  // With a background of colour 3 each pixel counts as set, so the glyph's box is checked pixel by
  // pixel here.
  rig.machine().screen().FilledBox(0, 0, 639, 349, 3);
  Draw("A", 10, 10);
  const RasterGlyph g = PatternGlyph('A', WidthOf('A'), kHeight);
  for (int r = 0; r < kHeight; ++r) {
    for (int i = 0; i < g.width; ++i)
      EXPECT_EQ(rig.Pixel(10 + i, 10 + r), g.pixels[r * g.width + i] ? 9 : 3);
  }
}

TEST_F(TextDrawing, CodesOutsideTheFontDrawTheDefaultCharacter) {
  // The font starts at 32, so 1 and 31 both lie below it. It runs up to 255, so no code can lie
  // above it.
  for (char c : {'\x01', '\x1F'}) {
    rig.machine().screen().ClearPage(0);
    Draw(std::string(1, c), 0, 0);
    EXPECT_EQ(SetPixels(), Upright('?', 0, 0)) << int(c);
    EXPECT_EQ(out_x, WidthOf('?'));
  }
}

TEST_F(TextDrawing, UpperHalfIsDrawnThroughTheTranslation) {
  struct Case {
    uint8_t code, drawn_as;
  };
  // Code 130 must show the glyph of 233 and also advance by that glyph's width. 'z' is in the
  // lower half and stays as it is.
  for (Case c : {Case{130, 233}, Case{179, 166}, Case{219, 95}, Case{128, 199}, Case{253, 178},
                 Case{'z', 'z'}}) {
    rig.machine().screen().ClearPage(0);
    Draw(std::string(1, static_cast<char>(c.code)), 20, 20);
    EXPECT_EQ(SetPixels(), Upright(c.drawn_as, 20, 20)) << int(c.code);
    EXPECT_EQ(out_x, 20 + WidthOf(c.drawn_as));
  }
}

TEST_F(TextDrawing, FourDirections) {
  // Glyph pixel (i, r) of a text starting at (x, y) lands at (x, y) + i * column + r * row.
  struct Case {
    int16_t direction;
    int column_dx, column_dy, row_dx, row_dy;
  };
  const std::string text = "Ab";
  const int total = WidthOf('A') + WidthOf('b');
  // Pixel i = 2, r = 1 of the first glyph lands at (302, 201) in direction 0, (301, 198) in 1,
  // (298, 199) in 2 and (299, 202) in 3. The values 7 and -1 are out of range and must act as 0.
  for (Case c : {Case{0, 1, 0, 0, 1}, Case{1, 0, -1, 1, 0}, Case{2, -1, 0, 0, -1},
                 Case{3, 0, 1, -1, 0}, Case{7, 1, 0, 0, 1}, Case{-1, 1, 0, 0, 1}}) {
    SCOPED_TRACE(c.direction);
    rig.machine().screen().ClearPage(0);
    Draw(text, 300, 200, c.direction);
    Pixels expected;
    int pen = 0;
    for (char ch : text) {
      const RasterGlyph g = PatternGlyph(ch, WidthOf(ch), kHeight);
      for (int r = 0; r < kHeight; ++r) {
        for (int i = 0; i < g.width; ++i) {
          if (!g.pixels[r * g.width + i]) continue;
          expected.emplace_back(300 + (pen + i) * c.column_dx + r * c.row_dx,
                                200 + (pen + i) * c.column_dy + r * c.row_dy);
        }
      }
      // The pen counts along the text, not along x, so one sum serves all directions.
      pen += g.width;
    }
    SortByRow(expected);
    EXPECT_EQ(SetPixels(), expected);
    EXPECT_EQ(out_x, 300 + total * c.column_dx);
    // The height is added to y in each direction and isn't turned with the text. In direction 1
    // the pen ends at 200 - total + 6.
    EXPECT_EQ(out_y, 200 + total * c.column_dy + kHeight);
    EXPECT_EQ(rig.font.state.direction, c.direction >= 1 && c.direction <= 3 ? c.direction : 0);
  }
}

TEST_F(TextDrawing, SlotIsCappedAtSixAndAnUnloadedSlotKeepsTheCurrentOne) {
  int16_t slot = 9;
  DrawTextInFont(rig.machine(), rig.font, "A", 9, slot, 0, 0, out_x, out_y);
  // The capped value is written back to the caller's variable. Slot 6 isn't loaded either, so the
  // call still reports an error, yet it draws with the current font.
  EXPECT_EQ(slot, 6);
  EXPECT_EQ(rig.font.font_error, kFontNotLoaded);
  EXPECT_EQ(rig.font.state.current_slot, 5) << "the slot selected last stays in use";
  EXPECT_EQ(out_y, 15) << "drawn with slot 5, 15 pixels high";

  // Slot 2 is registered but not loaded: refused like a slot above the last loaded one.
  slot = 2;
  DrawTextInFont(rig.machine(), rig.font, "A", 9, slot, 0, 0, out_x, out_y);
  EXPECT_EQ(rig.font.font_error, kFontNotLoaded);
  EXPECT_EQ(rig.font.state.current_slot, 5);

  slot = 4;
  DrawTextInFont(rig.machine(), rig.font, "A", -9, slot, 0, 0, out_x, out_y);
  // A successful selection clears the error left by the calls before.
  EXPECT_EQ(rig.font.font_error, kFontOk);
  EXPECT_EQ(rig.font.state.current_slot, 4);
  EXPECT_EQ(rig.font.state.colour, 9) << "the colour's absolute value";
  EXPECT_EQ(out_y, kHeight);

  slot = -2;  // below 1 means slot 1, which is not loaded
  DrawTextInFont(rig.machine(), rig.font, "A", 9, slot, 0, 0, out_x, out_y);
  EXPECT_EQ(rig.font.font_error, kFontNotLoaded);
}

TEST_F(TextDrawing, PeriodicEventIsServedBetweenCharacters) {
  int served = 0;
  rig.machine().SetPeriodicHandler(5, [&] { ++served; });
  rig.machine().EnablePeriodic(true);
  // Makes the event due before either draw. One character has no gap in which to serve it, so it
  // stays pending, and the single gap in "AB" then serves it once.
  rig.headless.host.Advance(200);
  Draw("A", 0, 0);
  EXPECT_EQ(served, 0) << "not before the first character nor after the last";
  Draw("AB", 0, 0);
  EXPECT_EQ(served, 1);
}

TEST(TextDrawingWithoutFont, NothingIsDrawnAndTheOutValuesStay) {
  FontFolder folder;
  FontRig rig(folder);
  // Odd starting values show that the call leaves both variables alone.
  int16_t ox = 7, oy = 8, slot = 4;
  DrawTextInFont(rig.machine(), rig.font, "A", 9, slot, 0, 0, ox, oy);
  EXPECT_EQ(rig.font.font_error, kFontNotLoaded);
  EXPECT_EQ(ox, 7);
  EXPECT_EQ(oy, 8);
}

TEST(TextDrawingWithoutFont, FirstDrawWithoutASelectionUsesTheFontLoadedLast) {
  FontFolder folder;
  folder.Write("T.FON", FileOf({PatternFont(65, 90, 4), PatternFont(65, 90, 7)}));
  FontRig rig(folder);
  rig.Load("T.FON", 2);
  int16_t ox = 0, oy = 0;
  DrawText(rig.machine(), rig.font, 0, 0, "A", ox, oy);
  EXPECT_EQ(rig.font.state.current_slot, 2);
  // The fonts are 4 and 7 high, so an end at 7 proves that the second one was used.
  EXPECT_EQ(oy, 7);
  EXPECT_EQ(rig.font.state.colour, 15) << "white when no colour was chosen";
  EXPECT_EQ(rig.Pixel(0, 0), 15);
}

TEST(GlyphLayout, ElevenPixelGlyphIsTwoByteColumns) {
  const RasterGlyph wide = GlyphFromArt({
      "#.........#",
      ".#######.##",
      "##.......#.",
  });
  RasterFont f;
  f.pixel_height = 3;
  f.first_char = 'M';
  f.glyphs = {wide};
  // Column 0 holds pixels 0..7 of each row, column 1 pixels 8..10 in its top bits.
  const std::vector<uint8_t> resource = BuildFontResource(f);
  // The 8 bytes skipped are two 4-byte table entries, one more than the font has glyphs. The
  // bitmap is 2 columns of 3 rows, 6 bytes.
  const std::vector<uint8_t> bitmap(resource.begin() + kHeaderSize + 8,
                                    resource.begin() + kHeaderSize + 8 + 6);
  // The first column is stored whole before the second. Row 0 has pixel 0 set, giving 0x80, and
  // pixel 10, the third bit of the second column, giving 0x20.
  EXPECT_EQ(bitmap, (std::vector<uint8_t>{0x80, 0x7F, 0xC0, 0x20, 0x60, 0x40}));

  FontFolder folder;
  folder.Write("W.FON", FileOf({f}));
  FontRig rig(folder);
  rig.Load("W.FON", 1);
  int16_t slot = 1, ox = 0, oy = 0;
  DrawTextInFont(rig.machine(), rig.font, "MM", 2, slot, 50, 60, ox, oy);
  // Two glyphs of 11 pixels: 50 + 22 = 72. The second must start right after the first, though its
  // byte column has 5 spare bits.
  EXPECT_EQ(ox, 72);
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; i < 22; ++i) {
      EXPECT_EQ(rig.Pixel(50 + i, 60 + r), wide.pixels[r * 11 + i % 11] ? 2 : 0) << i << "," << r;
    }
  }
}

TEST(GlyphLayout, ZeroWidthGlyphDrawsNothingAndDoesNotAdvance) {
  RasterFont f = PatternFont(65, 67, 5);
  // Index 1 is 'B', since the font starts at 65.
  f.glyphs[1] = RasterGlyph{0, {}};
  FontFolder folder;
  folder.Write("Z.FON", FileOf({f}));
  FontRig rig(folder);
  rig.Load("Z.FON", 1);
  int16_t slot = 1, ox = 0, oy = 0;
  DrawTextInFont(rig.machine(), rig.font, "BBB", 2, slot, 10, 10, ox, oy);
  EXPECT_EQ(ox, 10);
  // Row 12 lies inside the 5 rows the text would cover, 10 to 14.
  for (int x = 0; x < 40; ++x) EXPECT_EQ(rig.Pixel(x, 12), 0);
}

}  // namespace
}  // namespace tob::fontmini::testing
