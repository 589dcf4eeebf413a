/*
 * Turns the host's settings into a list of offers, lays the list out as a card of text lines, and
 * finds the offer a key or a click picks. Nothing is kept between calls: the card and both lookups
 * work from the offers they are given, so a lookup needs the same list the card was made from. The
 * index it returns is the offer's place in that list.
 */
#include "hosts/shared/aids_card.h"

#include <cctype>

#include "platform/screen/ega.h"

namespace tob::hosts {
namespace {

constexpr std::size_t kWhatColumns = 44;
// The lines above the first offer: the greeting and a blank line.
constexpr std::size_t kLinesBeforeOffers = 2;
const char* const kClosing[] = {"", "F1 shows the keys and the rules; A there brings this back.",
                                "Enter (or any other key): play."};

const char* OnOff(bool on) { return on ? "on" : "off"; }

// Fixed columns, counted from 0: the key starts at 1, the text at 6, the state at 50. resize also
// cuts, so a key over five characters or a text over 44 loses its end.
std::string OfferLine(const AidOffer& offer) {
  std::string line = " " + offer.key;
  line.resize(6, ' ');
  std::string what = offer.what;
  what.resize(kWhatColumns, ' ');
  return line + what + offer.state;
}

// Must match the lines AidsCard builds, because OfferAt finds the card's top from it: eight offers
// give 2 + 8 + 3 = 13.
std::size_t LineCount(const std::vector<AidOffer>& offers) {
  return kLinesBeforeOffers + offers.size() + std::size(kClosing);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<AidOffer> StandardAidOffers(const hosts::HostSettings& s) {
  using hosts::HostAction;
  return {
      {"F2", "Color symbols on every square", OnOff(s.symbols), HostAction::kSymbols},
      {"F3", "Hint: a frame on every square that will do", OnOff(s.hint), HostAction::kHint},
      {"F9", "Scores and whose turn, beside the board", OnOff(s.scoreboard),
       HostAction::kScoreboard},
      {"F4", "Colors for color-blind eyes", OnOff(s.palette), HostAction::kPalette},
      {"F8", "Read the questions aloud", OnOff(s.read_aloud), HostAction::kReadAloud},
      {"F10", "The choices as buttons below the picture", OnOff(s.choices), HostAction::kChoices},
      {"P", "Prince plays faster",
       s.prince_pace == 1 ? "off" : std::to_string(s.prince_pace) + " times",
       HostAction::kPrinceFaster},
      {"E", "Ask before Esc ends the game", OnOff(s.ask_before_esc), HostAction::kAskBeforeEsc},
  };
}

std::vector<OverlayMark> AidsCard(const std::vector<AidOffer>& offers, bool first_start) {
  std::vector<std::string> lines = {
      first_start ? "These can help. Press a key, or click a line, to switch it:"
                  : "Press a key, or click a line, to switch it:",
      ""};
  for (const AidOffer& offer : offers) lines.push_back(OfferLine(offer));
  for (const char* line : kClosing) lines.emplace_back(line);
  return hosts::Card(first_start ? "Welcome to TOBERICK!" : "TOBERICK's aids", lines);
}

std::optional<std::size_t> OfferForKey(const std::vector<AidOffer>& offers,
                                       const std::string& key) {
  // When two offers name the same key, the first one wins.
  for (std::size_t i = 0; i < offers.size(); ++i) {
    if (Upper(offers[i].key) == Upper(key)) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> OfferAt(const std::vector<AidOffer>& offers, int x, int y) {
  const int top = hosts::CardTop(LineCount(offers));
  // The one row more is the title's, which Card is given apart from the lines.
  const int first = top + static_cast<int>(kLinesBeforeOffers + 1) * kCellHeight;
  // Tested before the division, which rounds towards zero: a click just above the first offer
  // would otherwise pick it.
  if (x < 0 || x >= kScreenWidth || y < first) return std::nullopt;
  const auto i = static_cast<std::size_t>((y - first) / kCellHeight);
  if (i >= offers.size()) return std::nullopt;
  return i;
}

}  // namespace tob::hosts
