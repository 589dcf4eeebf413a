/*
 * Translates SDL's keyboard and mouse state into the values the hosts and the emulated machine
 * use. A key is described twice: NamedKey goes by scancode, the key's physical place, and SymbolOf
 * by keycode, what the layout puts there. TranslateKeyDown and KeyPressOf combine these two with
 * ModsOf. Nothing is kept between calls, so each result depends on the arguments alone.
 */
#include "hosts/sdl/key_translation.h"

#include "platform/input/keyboard.h"
#include "platform/input/mouse_driver.h"

namespace tob::sdl {
namespace {

using hosts::HostKey;

HostKey NamedKey(SDL_Scancode sc) {
  // Relies on both enumerations listing F1 to F11 in sequence: F3 is two past F1 and gives kF1 +
  // 2. F12 falls through to kOther.
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F11) {
    return static_cast<HostKey>(static_cast<int>(HostKey::kF1) + (sc - SDL_SCANCODE_F1));
  }
  switch (sc) {
    case SDL_SCANCODE_RETURN:
      return HostKey::kEnter;
    case SDL_SCANCODE_KP_ENTER:
      return HostKey::kKeypadEnter;
    case SDL_SCANCODE_ESCAPE:
      return HostKey::kEscape;
    case SDL_SCANCODE_TAB:
      return HostKey::kTab;
    case SDL_SCANCODE_BACKSPACE:
      return HostKey::kBackspace;
    case SDL_SCANCODE_HOME:
      return HostKey::kHome;
    case SDL_SCANCODE_UP:
      return HostKey::kUp;
    case SDL_SCANCODE_PAGEUP:
      return HostKey::kPageUp;
    case SDL_SCANCODE_LEFT:
      return HostKey::kLeft;
    case SDL_SCANCODE_RIGHT:
      return HostKey::kRight;
    case SDL_SCANCODE_END:
      return HostKey::kEnd;
    case SDL_SCANCODE_DOWN:
      return HostKey::kDown;
    case SDL_SCANCODE_PAGEDOWN:
      return HostKey::kPageDown;
    case SDL_SCANCODE_INSERT:
      return HostKey::kInsert;
    case SDL_SCANCODE_DELETE:
      return HostKey::kDelete;
    // Keypad keys are told apart from the separate cursor keys even where they share a meaning,
    // such as 7 and Home. Keypad 5 has no case and becomes kOther.
    case SDL_SCANCODE_KP_7:
      return HostKey::kKeypad7;
    case SDL_SCANCODE_KP_8:
      return HostKey::kKeypad8;
    case SDL_SCANCODE_KP_9:
      return HostKey::kKeypad9;
    case SDL_SCANCODE_KP_4:
      return HostKey::kKeypad4;
    case SDL_SCANCODE_KP_6:
      return HostKey::kKeypad6;
    case SDL_SCANCODE_KP_1:
      return HostKey::kKeypad1;
    case SDL_SCANCODE_KP_2:
      return HostKey::kKeypad2;
    case SDL_SCANCODE_KP_3:
      return HostKey::kKeypad3;
    case SDL_SCANCODE_KP_0:
      return HostKey::kKeypad0;
    case SDL_SCANCODE_KP_PERIOD:
      return HostKey::kKeypadPeriod;
    // Letters, digits and the rest end here; what identifies them is the symbol passed along with
    // the key.
    default:
      return HostKey::kOther;
  }
}

}  // namespace

// Either Ctrl blocks text, but only the left Alt does: on many layouts the right one is AltGr,
// which is needed to type characters.
bool TextInputAllowed(uint16_t mods) { return !(mods & KMOD_CTRL) && !(mods & KMOD_LALT); }

namespace {

hosts::KeyMods ModsOf(uint16_t mods) {
  hosts::KeyMods m;
  m.shift = mods & KMOD_SHIFT;
  m.ctrl = mods & KMOD_CTRL;
  m.left_alt = mods & KMOD_LALT;
  m.num_lock = mods & KMOD_NUM;
  return m;
}

// SDL names a key that prints a character by that character; the others carry a mask bit.
char32_t SymbolOf(SDL_Keycode key) {
  // SDLK_a is 97 and comes back as 'a', while SDLK_F1 has the mask bit and gives 0. Return and
  // Escape have character codes too, so they give 13 and 27.
  return (key & SDLK_SCANCODE_MASK) ? 0 : static_cast<char32_t>(key);
}

}  // namespace

std::optional<BiosKey> TranslateKeyDown(SDL_Keycode key, SDL_Scancode sc, uint16_t mods) {
  return hosts::TranslateKeyDown(NamedKey(sc), SymbolOf(key), ModsOf(mods));
}

hosts::KeyPress KeyPressOf(const SDL_Keysym& key, bool repeat) {
  hosts::KeyPress press;
  press.key = NamedKey(key.scancode);
  press.symbol = SymbolOf(key.sym);
  press.mods = ModsOf(key.mod);
  // Wider than press.mods: the right Alt and the GUI keys count here too, while lock keys such as
  // Num Lock do not.
  press.modified = key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT | KMOD_GUI);
  press.repeat = repeat;
  return press;
}

// Insert comes as a separate argument because SDL's modifier state has no bit for it. The two
// Shift keys keep separate flags; either Ctrl or either Alt sets the one flag for its kind.
uint8_t ShiftFlagsFromMods(uint16_t mods, bool insert_on) {
  uint8_t f = 0;
  if (mods & KMOD_RSHIFT) f |= shiftbit::kRightShift;
  if (mods & KMOD_LSHIFT) f |= shiftbit::kLeftShift;
  if (mods & KMOD_CTRL) f |= shiftbit::kCtrl;
  if (mods & KMOD_ALT) f |= shiftbit::kAlt;
  if (mods & KMOD_SCROLL) f |= shiftbit::kScrollLock;
  if (mods & KMOD_NUM) f |= shiftbit::kNumLock;
  if (mods & KMOD_CAPS) f |= shiftbit::kCapsLock;
  if (insert_on) f |= shiftbit::kInsert;
  return f;
}

// Mapped button by button because SDL's mask runs left, middle, right. Several may be held at
// once; SDL's extra buttons are dropped.
uint16_t DriverButtons(uint32_t mask) {
  uint16_t bits = 0;
  if (mask & SDL_BUTTON_LMASK) bits |= kLeftButton;
  if (mask & SDL_BUTTON_RMASK) bits |= kRightButton;
  if (mask & SDL_BUTTON_MMASK) bits |= kMiddleButton;
  return bits;
}

}  // namespace tob::sdl
