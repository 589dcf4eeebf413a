/*
 * Implements the help, aids and end-of-game cards behind the HeldCard interface. A card gives its
 * marks, takes keys and clicks, and answers with a CardReply that tells the holder to redraw,
 * close, end the game or hold the card in next instead. The cards keep no copy of the settings;
 * the aids card reads them from the holder again at each call.
 */
#include "hosts/shared/held_cards.h"

#include <cctype>

#include "hosts/shared/aids_card.h"

namespace tob::hosts {
namespace {

// std::tolower is defined only for unsigned char values and EOF, so larger code points pass
// through unchanged.
char32_t Lower(char32_t c) {
  return c < 128 ? static_cast<char32_t>(std::tolower(static_cast<int>(c))) : c;
}

CardReply Reply(CardReply::Kind kind) {
  CardReply reply;
  reply.kind = kind;
  return reply;
}

class HelpCardHold final : public HeldCard {
 public:
  std::vector<OverlayMark> Marks(const CardHolder& holder) const override {
    return HelpCard(holder.card_host());
  }
  CardReply OnKey(const KeyPress& key, CardHolder&) override {
    if (Lower(key.symbol) != static_cast<char32_t>(kAidsCardKey)) return Reply(CardReply::kDone);
    CardReply reply = Reply(CardReply::kOpen);
    reply.next = MakeAidsCard(false);
    return reply;
  }
};

class AidsCardHold final : public HeldCard {
 public:
  explicit AidsCardHold(bool first_start) : first_start_(first_start) {}
  std::vector<OverlayMark> Marks(const CardHolder& holder) const override {
    return AidsCard(StandardAidOffers(holder.settings()), first_start_);
  }
  CardReply OnKey(const KeyPress& key, CardHolder& holder) override {
    // The offer found is an index into this list, so the lookup and Switch must use the same one.
    const std::vector<AidOffer> offers = StandardAidOffers(holder.settings());
    return Switch(offers, OfferForKey(offers, CardKeyName(key)), holder);
  }
  CardReply OnClick(const std::optional<Point>& on_page, CardHolder& holder) override {
    const std::vector<AidOffer> offers = StandardAidOffers(holder.settings());
    // A click off the picture has no position, counts as no offer and closes the card.
    return Switch(offers, on_page ? OfferAt(offers, on_page->x, on_page->y) : std::nullopt, holder);
  }

 private:
  static CardReply Switch(const std::vector<AidOffer>& offers,
                          const std::optional<std::size_t>& offer, CardHolder& holder) {
    // An offer without an action closes the card just as no offer does.
    if (!offer || !offers[*offer].action) return Reply(CardReply::kDone);
    holder.ApplyFromCard(*offers[*offer].action);
    return Reply(CardReply::kRedraw);
  }
  bool first_start_;
};

class EndQuestionHold final : public HeldCard {
 public:
  std::vector<OverlayMark> Marks(const CardHolder&) const override { return EndGameQuestion(); }
  CardReply OnKey(const KeyPress& key, CardHolder&) override {
    return Reply(Lower(key.symbol) == U'y' ? CardReply::kYes : CardReply::kDone);
  }
  bool asks_to_end() const override { return true; }
};

}  // namespace

std::string CardKeyName(const KeyPress& key) {
  // Needs the F keys in sequence in HostKey: kF3 gives 3 and so "F3". Above 11 the symbol decides
  // instead.
  const int f = static_cast<int>(key.key) - static_cast<int>(HostKey::kF1) + 1;
  if (f >= 1 && f <= 11) return "F" + std::to_string(f);
  if (key.symbol < 128 && std::isalpha(static_cast<int>(key.symbol)))
    return std::string(1, static_cast<char>(std::toupper(static_cast<int>(key.symbol))));
  return "";
}

// The help card and the end question keep this default, so a click on the question goes on with
// the game.
CardReply HeldCard::OnClick(const std::optional<Point>&, CardHolder&) {
  return Reply(CardReply::kDone);
}

std::unique_ptr<HeldCard> MakeHelpCard() { return std::make_unique<HelpCardHold>(); }
std::unique_ptr<HeldCard> MakeAidsCard(bool first_start) {
  return std::make_unique<AidsCardHold>(first_start);
}
std::unique_ptr<HeldCard> MakeEndQuestion() { return std::make_unique<EndQuestionHold>(); }

}  // namespace tob::hosts
