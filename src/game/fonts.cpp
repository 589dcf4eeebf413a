/*
 * Hands the game's machine and its one font state to the font library, so drawing finds the slots
 * loaded at start-up.
 */
#include "game/fonts.h"

#include "fontmini/font_mini.h"
#include "game/game.h"

namespace tob::game {

void LoadGameFonts(Game& game) {
  int16_t slot = kSurpriseFontSlot;
  fontmini::LoadFont(game.machine, game.font, "TOBERICK.FON", slot);
  slot = kWinnerFontSlot;
  fontmini::LoadFont(game.machine, game.font, "TOBERICK.FON", slot);
}

void DrawFontLine(Game& game, const std::string& text, int16_t colour, int16_t slot, int16_t x,
                  int16_t y) {
  // What comes back in these two is dropped, so callers place each line themselves.
  int16_t out_x = 0, out_y = 0;
  fontmini::DrawTextInFont(game.machine, game.font, text, colour, slot, x, y, out_x, out_y);
}

}  // namespace tob::game
