#pragma once
// Input as every host hands it to its shell, in no system's terms: a key by its position and
// the character its layout prints on it, and a press of the mouse buttons with where it fell.
#include <cstdint>
#include <optional>
#include <string>

#include "hosts/shared/bios_keys.h"

namespace tob::hosts {

struct KeyPress {
  HostKey key = HostKey::kOther;
  char32_t symbol = 0;  // the unshifted character the layout prints on the key ('a', '1'), or 0
  KeyMods mods;
  bool modified = false;  // Shift, Ctrl, either Alt or the system key held: no host key then
  bool repeat = false;    // the system repeating a key held down
};

// The key as the aids card names it: "F2", "P"; empty for a key it cannot name.
std::string CardKeyName(const KeyPress& key);

struct Point {
  int x = 0, y = 0;
};

// Mouse buttons pressed (bit 0 left, bit 1 right, bit 2 middle), and where: on the picture (at
// that page position), on the choices' band (at that band position), or neither.
struct ButtonPress {
  uint16_t buttons = 0;
  std::optional<Point> on_page;
  std::optional<Point> on_band;
};

}  // namespace tob::hosts
