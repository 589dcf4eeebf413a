#pragma once
// The cards a host holds the game with: the help card, the aids card (a greeting on a first
// start) and the question before a game ends ("End the game?"). While one is up the game and
// its clock stand still, and every key and click is the card's. A host (or a later part of the
// shell) adds a card or a menu of its own by deriving from HeldCard and holding the game with
// it (HostShell::Hold).
#include <memory>
#include <vector>

#include "hosts/shared/host_controls.h"
#include "hosts/shared/host_settings.h"
#include "hosts/shared/shell_input.h"
#include "platform/published/overlay.h"

namespace tob::hosts {

class HeldCard;

// What a card does with a key or a click.
struct CardReply {
  enum Kind {
    kRedraw,  // the card stays, drawn again (an aid it switched)
    kDone,    // the card goes and the game goes on
    kYes,     // the card goes with a yes: the game is to end
    kOpen,    // another card takes its place
  };
  Kind kind = kDone;
  std::unique_ptr<HeldCard> next;  // for kOpen
};

// What a card may ask of the host holding it.
class CardHolder {
 public:
  virtual ~CardHolder() = default;
  virtual const HostSettings& settings() const = 0;
  virtual CardHost card_host() const = 0;
  // Carries out a host action as the card's key did: the card shows the change, no notice.
  virtual void ApplyFromCard(HostAction action) = 0;
};

class HeldCard {
 public:
  virtual ~HeldCard() = default;
  virtual std::vector<OverlayMark> Marks(const CardHolder& holder) const = 0;
  // A key press (never a repeat).
  virtual CardReply OnKey(const KeyPress& key, CardHolder& holder) = 0;
  // A click; at the page position when it fell on the picture.
  virtual CardReply OnClick(const std::optional<Point>& on_page, CardHolder& holder);
  // Whether this is the question before a game ends: closing the window while it is asked ends
  // the game, where any other card turns into this question.
  virtual bool asks_to_end() const { return false; }
};

// F1's card: the rules and the host's keys; A opens the aids card, anything else goes on.
std::unique_ptr<HeldCard> MakeHelpCard();
// The aids card: its keys and lines switch the aids; anything else goes on.
std::unique_ptr<HeldCard> MakeAidsCard(bool first_start);
// "End the game?": Y ends it, anything else goes on.
std::unique_ptr<HeldCard> MakeEndQuestion();

}  // namespace tob::hosts
