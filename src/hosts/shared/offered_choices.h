#pragma once
// The choices the game waits for, followed from pass to pass for a host that offers them as
// buttons: laid out again whenever what the game waits for changes, and the band they lie in
// (below the picture, while the choices aid is on) marked to be drawn again when they, the
// display colours (the colour-blind palette tints the colour buttons) or the aid change.
#include <cstdint>
#include <vector>

#include "hosts/shared/choice_buttons.h"
#include "platform/machine.h"

namespace tob::hosts {

class OfferedChoices {
 public:
  struct Change {
    bool band = false;  // the band came or went: the picture takes another height
    bool list = false;  // another list of choices is offered
  };
  Change Follow(Machine& machine);

  bool band_on() const { return band_on_; }
  bool band_dirty() const { return band_dirty_; }
  void BandDrawn() { band_dirty_ = false; }
  const std::vector<ChoiceButton>& buttons() const { return buttons_; }
  // The number of the list offered now (the machine's awaiting generation).
  uint64_t list() const { return list_; }

  // A press on the band at band position x, y: the key of the choice there, if any.
  void PressAt(Keyboard& keyboard, int x, int y) const;
  // The choice at place `index` of list `list` (a page's number of it, 31 bits), only when that
  // list is the one offered now: its own key.
  void Choose(Machine& machine, int index, uint64_t list) const;

 private:
  bool band_on_ = false;
  bool band_dirty_ = true;
  std::vector<ChoiceButton> buttons_;
  uint64_t list_ = ~0ULL;
  std::vector<Overlay::ColourSwap> swaps_;  // the display colours the band was drawn in
};

// The choices' band as a host shows it below a picture w x h: its rows, w pixels wide; none
// while the choices aid is off. For pictures of the screen as the player sees it.
std::vector<uint32_t> ChoiceBandBelow(Machine& machine, int w, int h);

// The number of a list as a page is told it: 31 bits.
inline uint64_t PageListNumber(uint64_t list) { return list & 0x7FFFFFFF; }

}  // namespace tob::hosts
