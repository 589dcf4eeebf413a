#pragma once
// The mouse buttons a host gives the game. A quick click can be pressed and let go between two
// looks of the program at the mouse: the press is held until the program has read the buttons
// once after it, so it arrives as one whole click, never lost and never twice. A press the host
// took for itself (a choice's button, the click that put a card away) is kept from the game
// until it is let go.
#include <cstdint>

#include "platform/input/mouse_driver.h"

namespace tob::hosts {

class ButtonLatch {
 public:
  // Buttons pressed for the game, held for it until its next read of them.
  void Press(uint16_t buttons, const MouseDriver& mouse) {
    latched_ |= buttons;
    latch_reads_ = mouse.status_reads();
  }
  // Buttons the host took: the game does not see them until they are let go.
  void Swallow(uint16_t buttons) { swallowed_ |= buttons; }
  // Forgets a press held for the game (the host took it after all).
  void Drop(uint16_t buttons) { latched_ &= static_cast<uint16_t>(~buttons); }
  // The buttons held now (down) less those the host took; taken buttons let go are the game's
  // again at their next press.
  uint16_t Held(uint16_t down) {
    swallowed_ &= down;
    return down & static_cast<uint16_t>(~swallowed_);
  }
  // What the driver is told, from the buttons held (as Held gives them): with the latched press
  // until the program has read the buttons since it came.
  void Give(uint16_t held, MouseDriver& mouse) {
    if (latched_ && mouse.status_reads() > latch_reads_) latched_ = 0;
    mouse.SetHostButtons(held | latched_);
  }
  // A press is held for the game's next look, which comes without an event to wake the host.
  bool latched() const { return latched_ != 0; }

 private:
  uint16_t latched_ = 0;  // pressed since the program last read the buttons
  uint64_t latch_reads_ = 0;
  uint16_t swallowed_ = 0;
};

}  // namespace tob::hosts
