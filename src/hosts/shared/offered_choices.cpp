/*
 * Compares what the machine shows now with what was last seen, so that the band is laid out and
 * drawn again just when something changed. A choice, pressed on the band or picked on a page, ends
 * as an awaited key given to the keyboard.
 */
#include "hosts/shared/offered_choices.h"

namespace tob::hosts {

OfferedChoices::Change OfferedChoices::Follow(Machine& machine) {
  Change change;
  const bool on = machine.overlay().aid(Aid::kChoices);
  if (on != band_on_) {
    band_on_ = on;
    band_dirty_ = true;
    change.band = true;
  }
  // The starting value ~0 differs from a generation counted up from zero, so the first pass lays
  // the buttons out.
  if (machine.awaiting_generation() != list_) {
    list_ = machine.awaiting_generation();
    buttons_ = LayOutChoices(machine.awaiting());
    band_dirty_ = true;
    change.list = true;
  }
  if (machine.overlay().ActiveSwaps() != swaps_) {
    swaps_ = machine.overlay().ActiveSwaps();
    band_dirty_ = true;
  }
  return change;
}

void OfferedChoices::PressAt(Keyboard& keyboard, int x, int y) const {
  if (const ChoiceButton* b = ChoiceAt(buttons_, x, y)) PressAwaitedKey(keyboard, b->key);
}

void OfferedChoices::Choose(Machine& machine, int index, uint64_t list) const {
  const std::vector<AwaitedKey>& keys = machine.awaiting().keys;
  // A late pick from an earlier list is dropped. list_ is cut to 31 bits first, because that is
  // the number the page was told.
  if (list != PageListNumber(list_) || index < 0 || index >= static_cast<int>(keys.size())) return;
  PressAwaitedKey(machine.keyboard(), keys[static_cast<std::size_t>(index)].key);
}

std::vector<uint32_t> ChoiceBandBelow(Machine& machine, int w, int h) {
  if (!machine.overlay().aid(Aid::kChoices)) return {};
  const int band_h = ChoiceBandPixels(h);
  std::vector<uint32_t> band(static_cast<std::size_t>(w) * band_h);
  DrawChoiceBand(LayOutChoices(machine.awaiting()), machine.overlay().ActiveSwaps(), w, h, 0,
                 band_h, band.data(), w);
  return band;
}

}  // namespace tob::hosts
