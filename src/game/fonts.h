#pragma once
// The game's two uses of the graphics font: loading slots 4 and 5 at start-up, and drawing one
// line of large text.
#include <cstdint>
#include <string>

namespace tob::game {

struct Game;

inline constexpr int16_t kSurpriseFontSlot = 4;
inline constexpr int16_t kWinnerFontSlot = 5;

// Loads fonts 4 and 5 of TOBERICK.FON. A missing or broken font file ends the program with an
// error report (no game message).
void LoadGameFonts(Game& game);

// Draws text left to right from (x, y) in the font of `slot` and the attribute `colour`.
void DrawFontLine(Game& game, const std::string& text, int16_t colour, int16_t slot, int16_t x,
                  int16_t y);

}  // namespace tob::game
