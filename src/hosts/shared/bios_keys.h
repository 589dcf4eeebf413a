#pragma once
// Key presses of any host to what the PC's keyboard BIOS would have put in its buffer. A host
// names the key by its position (HostKey) and the character its layout prints on it, so the
// window and the browser page share one table and give the game the same codes.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tob::hosts {

// One entry of the BIOS buffer: an ordinary character code, or an extended key (zero + scan).
struct BiosKey {
  bool extended = false;
  uint8_t code = 0;  // character code, or scan code when extended
  bool operator==(const BiosKey&) const = default;
};

// The keys whose meaning does not depend on the layout. The F keys and the keypad keys are
// consecutive, so a host can name them by offset.
enum class HostKey : uint8_t {
  kOther,  // a key that prints a character (see TranslateKeyDown), or one the PC did not have
  kEnter,
  kKeypadEnter,
  kEscape,
  kTab,
  kBackspace,
  kHome,
  kUp,
  kPageUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPageDown,
  kInsert,
  kDelete,
  kKeypad7,
  kKeypad8,
  kKeypad9,
  kKeypad4,
  kKeypad6,
  kKeypad1,
  kKeypad2,
  kKeypad3,
  kKeypad0,
  kKeypadPeriod,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
};

struct KeyMods {
  bool shift = false;
  bool ctrl = false;
  bool left_alt = false;  // the right Alt (AltGr) types characters on many layouts
  bool num_lock = false;
};

// What a key press delivers by itself. symbol is the unshifted character the layout prints on
// the key ('a'..'z', '0'..'9', '[' ...), or 0. Printable characters are not delivered here but
// by the host's text input (so every keyboard layout and dead key works), unless Ctrl or the
// left Alt turns the key into a control code or an Alt combination.
std::optional<BiosKey> TranslateKeyDown(HostKey key, char32_t symbol, const KeyMods& mods);

// Whether typed text should be taken while these modifiers are held.
inline bool TextInputAllowed(const KeyMods& mods) { return !mods.ctrl && !mods.left_alt; }

// The characters of typed text (UTF-8) in code page 437; characters with no code page 437 form
// are dropped.
std::vector<uint8_t> TranslateText(std::string_view utf8);

// A Unicode code point in code page 437, or 0 when it has none.
uint8_t UnicodeToCp437(char32_t c);

}  // namespace tob::hosts
