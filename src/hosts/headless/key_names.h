#pragma once
// Names of keys as scripts write them: "Enter", "Up", "F5", "Ctrl+A", "Alt+X", or one character.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tob::headless {

struct KeyPress {
  uint8_t code = 0;         // the character code, or the scan code when extended
  bool extended = false;    // a zero then the scan code in the buffer
  uint8_t shift_flags = 0;  // held while the program takes the key (Ctrl, Alt)
};

// Named keys in any letter case; a single character stands for itself (case kept), and \xNN for
// a code page 437 byte. Nothing for a name that is not a key.
std::optional<KeyPress> ParseKeyName(std::string_view name);

}  // namespace tob::headless
