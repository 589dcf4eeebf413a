// The aids card: every aid with its key and state, on the page, and the line a key or a click
// picks.
#include "hosts/shared/aids_card.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/ega.h"

namespace tob::hosts {
namespace {

// Builds the card from the standard offers and checks it as marks on the page and as something to
// pick from. The card and the two pickers, by key and by point, take the same offers vector, and a
// pick is an index into it, so its order matters. Texts keeps the text marks in drawing order,
// which makes its first entry the card's title.
std::vector<std::string> Texts(const std::vector<OverlayMark>& card) {
  std::vector<std::string> texts;
  for (const OverlayMark& m : card) {
    if (m.shape == MarkShape::kText) texts.push_back(m.text);
  }
  return texts;
}

TEST(AidsCard, EveryAidWithItsKeyAndStateOnThePage) {
  hosts::HostSettings s;
  s.scoreboard = true;
  s.prince_pace = 4;
  const std::vector<AidOffer> offers = StandardAidOffers(s);
  const std::vector<OverlayMark> card = AidsCard(offers, /*first_start=*/true);
  const std::vector<std::string> texts = Texts(card);
  EXPECT_EQ(texts.front(), "Welcome to TOBERICK!");
  std::string all;
  for (const std::string& t : texts) all += t + "\n";
  for (const char* part : {"F2", "F3", "F9", "F4", "F8", "F10", "Prince plays faster", "4 times",
                           "Ask before Esc ends the game", "A there brings this back"}) {
    EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
  }
  // The first mark is the panel; holding it inside the page keeps the card's background from
  // running off an edge.
  const OverlayMark& panel = card.front();
  EXPECT_GE(panel.x, 0);
  EXPECT_GE(panel.y, 0);
  EXPECT_LE(panel.x + panel.w, kScreenWidth);
  EXPECT_LE(panel.y + panel.h, kScreenHeight);
  EXPECT_EQ(Texts(AidsCard(offers, false)).front(), "TOBERICK's aids");
}

TEST(AidsCard, AKeyOrAClickOnItsLinePicksTheOffer) {
  const std::vector<AidOffer> offers = StandardAidOffers({});
  // The picks count from zero through the offers. Letters are tried in both cases, and an empty
  // key name must pick nothing.
  EXPECT_EQ(OfferForKey(offers, "F9"), 2u);
  EXPECT_EQ(OfferForKey(offers, "F10"), 5u);
  EXPECT_EQ(OfferForKey(offers, "p"), 6u);
  EXPECT_EQ(OfferForKey(offers, "E"), 7u);
  EXPECT_EQ(OfferForKey(offers, "F1"), std::nullopt);
  EXPECT_EQ(OfferForKey(offers, ""), std::nullopt);
  // A click on the text of an offer's line picks it; above, below and off the page, none.
  const std::vector<OverlayMark> card = AidsCard(offers, true);
  for (std::size_t i = 0; i < offers.size(); ++i) {
    const OverlayMark* line = nullptr;
    for (const OverlayMark& m : card) {
      if (m.shape == MarkShape::kText && m.text.find(offers[i].what) != std::string::npos)
        line = &m;
    }
    ASSERT_NE(line, nullptr) << offers[i].what;
    // The first row under the text's top and the last row of its cell must both give this line's
    // offer, so neighbouring lines can't claim each other's rows.
    EXPECT_EQ(OfferAt(offers, line->x + 20, line->y + 1), i);
    EXPECT_EQ(OfferAt(offers, line->x + 20, line->y + kCellHeight - 1), i);
  }
  EXPECT_EQ(OfferAt(offers, 300, card[2].y), std::nullopt) << "the title";
  EXPECT_EQ(OfferAt(offers, 300, 349), std::nullopt);
  EXPECT_EQ(OfferAt(offers, -1, card[4].y), std::nullopt);
}

}  // namespace
}  // namespace tob::hosts
