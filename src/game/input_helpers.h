#pragma once
// The game's input routines at the text cursor of the graphics screen: the blinking soft cursor,
// a menu key, a yes/no question with a blink, and the one-line text editor. They read keys only
// through Utility::PollKey, so mouse clicks answer them too.
#include <cstdint>
#include <functional>
#include <string>

#include "modules/utility.h"

namespace tob::game {

// The blink state, kept for the whole run.
struct InputState {
  float BlinkLast = 0;     // time of day of the last blink
  std::string BlinkShown;  // what the next blink prints
  // Each routine's second blink text ("_" after its first blink).
  std::string MenuAlt;
  std::string YesNoAlt;
  std::string EditorAlt;
};

// Prints one phase of the blink at the cursor (which it leaves where it was) when more than
// 0.1 s has passed since the last, or the clock went back at midnight. alt becomes "_" if empty.
void BlinkCursor(modules::Utility& util, InputState& input, const std::string& shown,
                 std::string& alt);

// Waits for one of the characters of allowed (its first character is a filler) or Enter or Esc.
// allowed returns the chosen character in upper case; an allowed of one character accepts any key.
void MenuKey(modules::Utility& util, InputState& input, std::string& allowed, int16_t& key_code,
             int16_t& key_char, int16_t& digit);

// Yes/no with a default ("N" for no, anything else for yes). answer returns "Y", "N", "_" for
// Enter, or the Esc character.
// The cursor of a yes/no question: a blinking "_" on the answer's cell.
std::function<void()> BlinkingYesNoCursor(modules::Utility& util, InputState& input);

void AskYesNoBlink(modules::Utility& util, InputState& input, std::string& answer,
                   int16_t& key_code, int16_t& key_char);

// A one-line field at (row, col) of max_len cells (0: the length of text), first cursor cell pos
// (0: 1), in colour scheme `scheme`. text returns the edited text without trailing blanks;
// exit_code 27 after Esc, else 0; pos returns 0; max_len the width used. sound_level is the
// game's sound setting, for the error beep.
void LineEditor(modules::Utility& util, InputState& input, float sound_level, std::string& text,
                int16_t& max_len, int16_t& exit_code, int16_t row, int16_t col, int16_t& pos,
                float scheme);

}  // namespace tob::game
