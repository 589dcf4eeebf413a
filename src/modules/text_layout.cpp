/*
 * Sets text colours by scheme number, blanks parts of the text screen and flashes a message on one
 * row. Blanking means printing spaces in a scheme's colours, after which the cursor position is
 * put back but the colours stay set. FlashMessage combines this with the sound, key and delay
 * methods of the same class.
 */
#include <algorithm>
#include <string>

#include "modules/utility.h"
#include "platform/random.h"

namespace tob::modules {

void Utility::ApplyScheme(float scheme) {
  // A scheme number outside the table would read past it; the nearest entry is used instead.
  const int index = std::clamp(RoundHalfEven(scheme), 0, kSchemeCount - 1);
  machine_.screen().SetTextColour(shared.SchemeFg[index], shared.SchemeBg[index]);
}

void Utility::ClearToLineEnd(int16_t width, float scheme) {
  Screen& screen = machine_.screen();
  const int row = screen.cursor_row();
  const int col = screen.cursor_col();
  // Never past the row's last cell, so a wide width cannot spill onto the next row.
  const int last = std::min<int>(width, screen.text_columns());
  // From column 70 with last at 80 this prints 11 blanks; at the last column or beyond it prints
  // nothing and leaves the colours alone.
  if (last > col) {
    ApplyScheme(scheme);
    screen.Print(std::string(static_cast<std::size_t>(last - col + 1), ' '));
  }
  screen.Locate(row, col);
}

void Utility::ClearRows(int16_t width, int16_t top, int16_t bottom, float scheme) {
  Screen& screen = machine_.screen();
  const int row = screen.cursor_row();
  const int col = screen.cursor_col();
  screen.SetCursorVisible(false);
  ApplyScheme(scheme);
  // A negative width becomes 0 here; cast to size_t it would ask for an enormous string.
  const int cells = std::clamp<int>(width, 0, screen.text_columns());
  // Rows off the grid are skipped rather than clamped onto a visible row.
  for (int r = std::max<int>(top, 1); r <= std::min<int>(bottom, kTextRows); ++r) {
    screen.Locate(r, 1);
    screen.Print(std::string(static_cast<std::size_t>(cells), ' '));
  }
  screen.Locate(row, col);
}

void Utility::FlashMessage(int16_t& width, std::string& text, int16_t row, int16_t& key_char,
                           float sound, float scheme) {
  Screen& screen = machine_.screen();
  if (width == 0) width = 80;
  // Two cells are kept for the blank on either side of the text. Both the cut text and a width
  // changed from 0 to 80 go back to the caller.
  const std::size_t room = static_cast<std::size_t>(std::max(width - 2, 0));
  if (text.size() > room) text.resize(room);
  const int saved_row = screen.cursor_row();
  const int saved_col = screen.cursor_col();
  auto blank_row = [&] {
    screen.Locate(row, 1);
    screen.SetCursorVisible(false);
    ClearToLineEnd(width, 10);
  };
  blank_row();
  std::string key_text;
  int16_t key_code = 0, digit = 0;
  // At most four showings, 0.75 s each with 0.1 s blank between. Keys are polled once per showing,
  // and the last showing stays on the row.
  for (int shown = 1;; ++shown) {
    Warble(sound);
    ApplyScheme(scheme);
    // For width 80 and 20 characters this gives column 30, so the text itself fills columns 31 to
    // 50.
    const int col = RoundHalfEven((width - static_cast<int>(text.size())) / 2.0);
    screen.Locate(row, std::max(col, 1));
    screen.SetCursorVisible(false);
    screen.Print(" " + text + " ");
    PollKey(key_text, key_code, key_char, digit);
    if (key_code != 0 || shown >= 4) break;
    DelaySeconds(0.75);
    blank_row();
    DelaySeconds(0.1);
  }
  screen.Locate(saved_row, saved_col);
  screen.SetCursorVisible(false);
}

}  // namespace tob::modules
