#pragma once
// The settings every subsystem shares: the palette table, the one waiting bottom-line message,
// the text grid and the colour schemes. Any part of the program may change a scheme entry; the
// change applies to every later use.
#include <array>
#include <cstdint>
#include <string>

namespace tob::modules {

inline constexpr int kSchemeCount = 11;

struct SharedSettings {
  // Entries 0..15: the colour of palette registers 0..15 (6-bit EGA colours); 16 is unused.
  std::array<int16_t, 17> Palette{};
  // The one waiting message, framed "< " ... " >" by its author.
  std::string Message;
  int16_t ScreenCols = 80;
  int16_t ScreenRows = 25;
  // Colour schemes 0..10: text colour and background. These are the values before the game's
  // start-up replaces some of them.
  std::array<int16_t, kSchemeCount> SchemeFg = {7, 11, 0, 0, 7, 14, 0, 14, 5, 13, 7};
  std::array<int16_t, kSchemeCount> SchemeBg = {0, 1, 3, 2, 5, 4, 6, 1, 6, 5, 0};
};

}  // namespace tob::modules
