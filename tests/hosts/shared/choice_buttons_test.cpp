// The choices as buttons: what each shows, that they fit the band apart from each other, and
// that a press at a button gives the keyboard exactly its key.
#include "hosts/shared/choice_buttons.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/input/keyboard.h"

namespace tob::hosts {
namespace {

// Lays out the choices of several kinds of wait and checks their places, their looks and what a
// press does. Of makes the Awaiting that LayOutChoices turns into buttons; ChoiceAt finds the
// button at a band point, and its key goes through PressAwaitedKey into a Keyboard to be read
// back. The last test works one step earlier, where WindowToBand turns a window point into such a
// band point.
Awaiting Of(WaitKind kind, std::vector<AwaitedKey> keys) {
  Awaiting a;
  a.kind = kind;
  a.keys = std::move(keys);
  return a;
}

// The fullest band tried here: 26 letters and three more keys make 29 buttons that must all fit
// without touching one another's area.
Awaiting LetterPad() {
  std::vector<AwaitedKey> keys;
  for (char c = 'A'; c <= 'Z'; ++c) keys.push_back({CharKey(c), std::string(1, c)});
  keys.push_back({CharKey(' '), "Space"});
  keys.push_back({CharKey('\b'), "Backspace"});
  keys.push_back({CharKey('\r'), "Enter"});
  return Of(WaitKind::kName, keys);
}

TEST(ChoiceButtons, EveryButtonFitsTheBandApartAndAPressAtItGivesItsKey) {
  const Awaiting kinds[] = {
      LetterPad(),
      Of(WaitKind::kYesNo, {{"Y", "Yes"}, {"N", "No"}}),
      Of(WaitKind::kMove, {{ExtendedKey(scan::kUp), "Up"},
                           {ExtendedKey(scan::kDown), "Down"},
                           {ExtendedKey(scan::kLeft), "Left"},
                           {ExtendedKey(scan::kRight), "Right"},
                           {ExtendedKey(scan::kHome), "Home"},
                           {" ", "Space"},
                           {"\r", "Spin again"}}),
  };
  for (const Awaiting& a : kinds) {
    const std::vector<ChoiceButton> buttons = LayOutChoices(a);
    ASSERT_EQ(buttons.size(), a.keys.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const ChoiceButton& b = buttons[i];
      EXPECT_GE(b.x, 0);
      EXPECT_GE(b.y, 0);
      EXPECT_LE(b.x + b.w, kChoiceBandWidth);
      EXPECT_LE(b.y + b.h, kChoiceBandHeight);
      // Eight pixels are counted for each character, so "Backspace" needs a button at least 72
      // wide.
      EXPECT_GE(b.w, static_cast<int>(b.label.size()) * 8) << b.label << " fits its label";
      const ChoiceButton* hit = ChoiceAt(buttons, b.x + b.w / 2, b.y + b.h / 2);
      // The addresses are compared: the hit points into the buttons vector, which has to stay
      // alive and unchanged while the hit is used.
      ASSERT_EQ(hit, &b) << b.label;
      // A new keyboard for each button, so a key left from an earlier press can't be read as this
      // one's.
      Keyboard keyboard;
      ASSERT_TRUE(PressAwaitedKey(keyboard, hit->key));
      EXPECT_EQ(keyboard.Read(), a.keys[i].key) << b.label;
      // Looking only at earlier buttons meets each pair once. Two buttons are apart when one ends
      // at or before the other's start in either direction, so shared edges are allowed.
      for (std::size_t j = 0; j < i; ++j) {
        const ChoiceButton& o = buttons[j];
        const bool apart =
            b.x >= o.x + o.w || o.x >= b.x + b.w || b.y >= o.y + o.h || o.y >= b.y + b.h;
        EXPECT_TRUE(apart) << b.label << " and " << o.label;
      }
    }
    EXPECT_EQ(ChoiceAt(buttons, 0, 0), nullptr) << "the band's edge is no button";
  }
}

TEST(ChoiceButtons, ColoursShowTheirColourAndSymbolCornersAndMovesTheirArrows) {
  const auto colours = LayOutChoices(Of(WaitKind::kColour, {{"P", "Purple"}, {"R", "Red"}}));
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0].face, 0xAA00AAu);
  EXPECT_EQ(colours[0].symbol, MarkShape::kTriangle);
  EXPECT_EQ(colours[1].symbol, MarkShape::kPlus);
  const auto corners =
      LayOutChoices(Of(WaitKind::kCorner, {{"1", "Top left"}, {"3", "Bottom right"}}));
  EXPECT_EQ(corners[0].arrow, 7);
  EXPECT_EQ(corners[1].arrow, 3);
  const auto move = LayOutChoices(Of(WaitKind::kMove, {{ExtendedKey(scan::kLeft), "Left"}}));
  EXPECT_EQ(move[0].arrow, 6);
  EXPECT_TRUE(LayOutChoices(Of(WaitKind::kWatch, {})).empty());

  // Through the colour-blind palette a colour button shows the board's display colour.
  const auto marks = ChoiceBandMarks(colours, {{0xAA00AA, 0x8E3F73}});
  // The palette pair replaces 0xAA00AA, the face of the Purple button above, so some panel must
  // now carry the new colour.
  const bool swapped = std::any_of(marks.begin(), marks.end(), [](const OverlayMark& m) {
    return m.shape == MarkShape::kPanel && m.colour == 0x8E3F73u;
  });
  EXPECT_TRUE(swapped);
}

TEST(ChoiceButtons, TheBandLiesBelowThePictureAndWindowPointsMapOntoIt) {
  for (const auto& [w, h] : {std::pair{1280, 1200}, {1920, 1080}, {800, 1400}, {1, 1}}) {
    const ChoiceLayout l = LayOutWithBand(w, h);
    // At 1280 x 960 both products are 3840. One pixel of rounding in the height moves the right
    // side by 4, hence the tolerance.
    EXPECT_NEAR(l.picture.w * 3.0, l.picture.h * 4.0, 4.0) << w << "x" << h;
    EXPECT_GE(l.band.y, l.picture.y + l.picture.h);
    EXPECT_EQ(l.band.x, l.picture.x);
    EXPECT_EQ(l.band.y + l.band.h, h);
    EXPECT_LE(l.picture.x + l.picture.w, w);
  }
  const ChoiceLayout l = LayOutWithBand(1280, 1200);
  int bx = 0, by = 0;
  EXPECT_FALSE(WindowToBand(l, 640, l.band.y - 1, bx, by)) << "the picture is no band";
  // The band's last window pixel must map to its last own pixel, not one past it, or a press at
  // the edge would fall outside the band.
  ASSERT_TRUE(WindowToBand(l, l.band.x + l.band.w - 1, l.band.y + l.band.h - 1, bx, by));
  EXPECT_EQ(bx, kChoiceBandWidth - 1);
  EXPECT_EQ(by, kChoiceBandHeight - 1);
}

}  // namespace
}  // namespace tob::hosts
