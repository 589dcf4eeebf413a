// The changed rectangle: a window redraws only what it says, so a change it leaves out stays
// wrong on the player's screen, and one it overstates costs a frame.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/screen/screen.h"

namespace tob {
namespace {

std::vector<uint32_t> Render(const Screen& screen, bool cursor_on) {
  std::vector<uint32_t> rgb(kScreenWidth * kScreenHeight);
  screen.RenderRgb(rgb.data(), cursor_on);
  return rgb;
}

TEST(ChangedRect, EachServiceMarksWhatItChanges) {
  // Differs from the standard palette further down only in the last entry, 7 instead of 63, yet
  // the whole screen is expected to be marked.
  const int16_t grey[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 7};
  struct Case {
    const char* what;
    std::function<void(Screen&)> act;
    ScreenRect want;
  };
  // The right and bottom edges lie one past the last changed pixel: pixel 5,6 gives 5,6 - 6,7, and
  // a circle of radius 20 around 100,100 reaches from 80 to 120 and gives 80,80 - 121,121. Parts
  // off the screen are cut away, and {} means nothing was marked.
  const Case cases[] = {
      {"pixel", [](Screen& s) { s.SetPixel(5, 6, 3); }, {5, 6, 6, 7}},
      {"pixel off screen", [](Screen& s) { s.SetPixel(-1, 6, 3); }, {}},
      {"line with far ends",
       [](Screen& s) { s.Line(-2000000000, 100, 2000000000, 100, 6); },
       {0, 100, 640, 101}},
      {"box", [](Screen& s) { s.Box(30, 20, 10, 10, 4); }, {10, 10, 31, 21}},
      {"filled box", [](Screen& s) { s.FilledBox(630, 340, 700, 400, 4); }, {630, 340, 640, 350}},
      {"ellipse", [](Screen& s) { s.Ellipse(100, 100, 20, 9, 1.0); }, {80, 80, 121, 121}},
      {"fill inside a box",
       [](Screen& s) {
         s.Box(10, 10, 30, 20, 7);
         // Forgets the border, so only the fill counts. The inside runs from 11 to 29 across and
         // from 11 to 19 down, which gives 11,11 - 30,20.
         s.ClearChanged();
         s.FloodFill(15, 15, 4, 7);
       },
       {11, 11, 30, 20}},
      {"glyph", [](Screen& s) { s.Print("A"); }, {0, 0, 8, 14}},
      {"the same glyph again",
       [](Screen& s) {
         s.Print("A");
         s.Locate(1, 1);
         s.ClearChanged();
         s.Print("A");
       },
       {}},
      {"locate on the graphics screen", [](Screen& s) { s.Locate(10, 10); }, {}},
      {"drawing on the page not shown",
       [](Screen& s) {
         // Draws on page 1 while page 0 stays shown. What the switch itself marks is cleared away
         // before the drawing starts.
         s.SetGraphicsMode(1, 0);
         s.ClearChanged();
         s.FilledBox(0, 0, 639, 349, 5);
         s.Print("hello");
         s.FloodFill(5, 5, 3, 7);
       },
       {}},
      {"showing the other page", [](Screen& s) { s.SetGraphicsMode(0, 1); }, kWholeScreen},
      {"the same pages again", [](Screen& s) { s.SetGraphicsMode(0, 0); }, {}},
      {"copying into the shown page", [](Screen& s) { s.CopyPage(1, 0); }, kWholeScreen},
      {"copying into the other page", [](Screen& s) { s.CopyPage(0, 1); }, {}},
      {"the palette as it was",
       [](Screen& s) {
         const int16_t standard[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
         s.LoadPalette(standard);
       },
       {}},
      {"a new palette", [&](Screen& s) { s.LoadPalette(grey); }, kWholeScreen},
      {"text mode", [](Screen& s) { s.SetTextMode(40); }, kWholeScreen},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.SetGraphicsMode(0, 0);
    // Drops what the setup marked, so the rectangle holds the work of act alone.
    screen.ClearChanged();
    c.act(screen);
    const ScreenRect got = screen.changed();
    EXPECT_EQ(got, c.want) << c.what << ": got " << got.x0 << "," << got.y0 << " - " << got.x1
                           << "," << got.y1;
  }
}

TEST(ChangedRect, TextCursorMovesMarkBothCellsOfFortyColumns) {
  Screen screen;
  screen.SetTextMode(40);
  screen.ClearChanged();
  // Column 3 is x 32 to 48 and row 2 is y 14 to 28; joined with the cell left behind, 0,0 - 16,14,
  // that makes 0,0 - 48,28.
  screen.Locate(2, 3);  // from 1,1: cells of 16 x 14
  EXPECT_EQ(screen.changed(), (ScreenRect{0, 0, 48, 28}));
  screen.ClearChanged();
  screen.SetCursorVisible(false);
  EXPECT_EQ(screen.changed(), (ScreenRect{32, 14, 48, 28}));
  screen.ClearChanged();
  screen.Locate(5, 5);  // a hidden cursor moves unseen
  EXPECT_TRUE(screen.changed().empty());
}

// Whatever happens, every pixel that looks different lies inside the changed rectangle.
TEST(ChangedRect, HoldsEveryPixelThatChangedOverRandomWork) {
  // The fixed seed repeats the same work in each run of one build. Another compiler may evaluate
  // the arguments of a call in another order and so get other shapes.
  std::mt19937 rng(5);
  // Points reach about 20 pixels past the screen on each side, so clipping is exercised. Of op's
  // values, 13 has no case and falls to default.
  std::uniform_int_distribution<int> x(-20, 660), y(-20, 370), colour(0, 15), op(0, 13);
  Screen screen;
  screen.SetGraphicsMode(0, 0);
  std::vector<uint32_t> before = Render(screen, true);
  screen.ClearChanged();
  for (int k = 0; k < 1500; ++k) {
    switch (op(rng)) {
      case 0:
        screen.SetPixel(x(rng), y(rng), colour(rng));
        break;
      case 1:
        screen.Line(x(rng), y(rng), x(rng), y(rng), colour(rng), 0xF0F0);
        break;
      case 2:
        screen.Box(x(rng), y(rng), x(rng), y(rng), colour(rng));
        break;
      case 3:
        screen.FilledBox(x(rng), y(rng), x(rng), y(rng), colour(rng));
        break;
      case 4:
        screen.Ellipse(x(rng), y(rng), colour(rng) * 5, colour(rng));
        break;
      case 5:
        screen.FloodFill(x(rng), y(rng), colour(rng), colour(rng));
        break;
      case 6:
        screen.TiledFill(x(rng), y(rng), 0x100 * (colour(rng) % 9) + colour(rng), 7);
        break;
      case 7:
        // Gives rows -1 to 26 and columns -2 to 82, so places off the text screen are tried as
        // well.
        screen.Locate(y(rng) / 14, x(rng) / 8);
        screen.SetTextColour(colour(rng), colour(rng));
        screen.Print(std::string(1 + colour(rng) % 4, static_cast<char>('A' + colour(rng))));
        break;
      case 8:
        screen.SetGraphicsMode(colour(rng) & 1, (colour(rng) >> 1) & 1);
        break;
      case 9:
        screen.CopyPage(colour(rng) & 1, (colour(rng) >> 1) & 1);
        break;
      case 10: {
        int16_t regs[16];
        for (int16_t& r : regs) r = static_cast<int16_t>(colour(rng) * 4);
        // The registers are drawn from rng each time but loaded only when k divides by 5: a new
        // palette marks the whole screen, which leaves no pixel outside to check.
        if (k % 5 == 0) screen.LoadPalette(regs);
        break;
      }
      case 11:
        if (k % 9 == 0) screen.SetTextMode(colour(rng) < 8 ? 40 : 80);
        break;
      case 12:
        screen.SetCursorVisible(colour(rng) < 12);
        screen.SetCursorShape(colour(rng), colour(rng));
        break;
      default:
        screen.Clear();
        break;
    }
    const std::vector<uint32_t> after = Render(screen, true);
    const ScreenRect r = screen.changed();
    for (int py = 0; py < kScreenHeight; ++py) {
      for (int px = 0; px < kScreenWidth; ++px) {
        // Tests one direction only: a rectangle that is too large passes here, while exact sizes
        // are checked in the service cases above.
        const bool inside = px >= r.x0 && px < r.x1 && py >= r.y0 && py < r.y1;
        if (!inside && before[py * kScreenWidth + px] != after[py * kScreenWidth + px])
          FAIL() << "step " << k << ": pixel " << px << "," << py << " changed outside";
      }
    }
    before = after;
    screen.ClearChanged();
  }
}

TEST(ChangedRect, RenderingARectangleWritesOnlyItsPixels) {
  // 0 stands for the graphics screen, 40 and 80 for the text columns.
  for (int columns : {0, 40, 80}) {
    Screen screen;
    if (columns == 0) {
      screen.SetGraphicsMode(0, 0);
      for (int k = 0; k < 640; k += 5) screen.Line(k, 0, 639 - k, 349, k & 15);
    } else {
      screen.SetTextMode(columns);
      screen.SetTextColour(14, 1);
      for (int row = 1; row <= 25; ++row) screen.Print(std::string(columns, 'A' + row % 26));
      screen.Locate(3, 7);
    }
    const std::vector<uint32_t> whole = Render(screen, true);
    // None of the edges falls on a multiple of 8, 16 or 14, so the rectangle cuts through
    // character cells on all sides.
    const ScreenRect rect{37, 29, 203, 71};
    // Rows 13 pixels longer than the screen show up a renderer that steps by the screen width, and
    // the loop to pitch checks that the extra pixels keep their filler.
    const int pitch = kScreenWidth + 13;
    std::vector<uint32_t> part(static_cast<std::size_t>(pitch) * kScreenHeight, 0xABCDEFu);
    screen.RenderRgbRect(part.data(), pitch, rect, true);
    for (int py = 0; py < kScreenHeight; ++py) {
      for (int px = 0; px < pitch; ++px) {
        const bool inside = px >= rect.x0 && px < rect.x1 && py >= rect.y0 && py < rect.y1;
        const uint32_t want = inside ? whole[py * kScreenWidth + px] : 0xABCDEFu;
        ASSERT_EQ(part[py * pitch + px], want) << columns << " columns, at " << px << "," << py;
      }
    }
  }
}

}  // namespace
}  // namespace tob
