#pragma once
// The editing rules of the game's one-line text field, apart from any screen or keyboard: a
// field's state and one key in, the field's next state and what the key meant out. LineEditor
// (input_helpers.h) shows the field and feeds it keys.
#include <cstdint>
#include <string>

namespace tob::game {

struct FieldEdit {
  std::string text;  // may be longer than the field (a text given longer stays so)
  int16_t pos = 1;   // the cursor's cell, 1..width
  int16_t width = 1;
  bool insert = false;  // Ins toggles insert and overwrite
};

enum class FieldKey {
  kEdited,   // the key did its work (or nothing): the field goes on
  kRefused,  // a control code the field does not take: the player hears a beep
  kEnter,    // Enter or Ctrl+Enter: the text is done
  kEsc,      // Esc: the text as it stands is done, and Esc said
};

// Applies one key (the game's key code: 1..255 a character, 255 + scan code an extended key) to
// the field. ctrl_or_alt: Ctrl or Alt was held.
FieldKey ApplyFieldKey(FieldEdit& field, int key_code, bool ctrl_or_alt);

}  // namespace tob::game
