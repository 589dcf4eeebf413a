#include "game/field_editing.h"

#include <algorithm>
#include <cstddef>

#include "modules/utility.h"

namespace tob::game {

namespace {

// Ctrl+G, Ctrl+K, Ctrl+L, Ctrl+Z and the codes 28..31 have no meaning in a field.
bool IsRejectedControl(int code) {
  switch (code) {
    case 7:
    case 11:
    case 12:
    case 26:
    case 28:
    case 29:
    case 30:
    case 31:
      return true;
    default:
      return false;
  }
}

void Backspace(FieldEdit& f) {
  const int length = static_cast<int>(f.text.size());
  if (!f.insert) {
    f.pos = static_cast<int16_t>(std::max(f.pos - 1, 1));
  } else if (f.pos > 1) {
    if (f.pos <= length) {
      --f.pos;
      f.text.erase(static_cast<std::size_t>(f.pos) - 1, 1);
    } else if (f.pos == length + 1) {
      f.text.pop_back();
      --f.pos;
    } else {
      f.pos = static_cast<int16_t>(length + 1);
    }
  }
}

// The character goes to the cursor's cell (the text padded with blanks up to it), over what
// was there or, inserted, pushing the rest right and off the field's end.
void Type(FieldEdit& f, char c) {
  if (f.text.size() < static_cast<std::size_t>(f.pos))
    f.text.resize(static_cast<std::size_t>(f.pos), ' ');
  const std::size_t at = static_cast<std::size_t>(f.pos) - 1;
  if (!f.insert) {
    f.text[at] = c;
  } else {
    f.text.insert(at, 1, c);
    if (f.text.size() > static_cast<std::size_t>(f.width))
      f.text.resize(static_cast<std::size_t>(f.width));
  }
  if (f.pos < f.width) ++f.pos;
}

}  // namespace

FieldKey ApplyFieldKey(FieldEdit& f, int key_code, bool ctrl_or_alt) {
  namespace key = modules::key;
  // What is left of the key after the editing keys have done their work: a character to type,
  // a cursor movement, or 0.
  int k = key_code;
  switch (k) {
    case key::kBackspace:
      Backspace(f);
      k = 0;
      break;
    case key::kTab:
      if (!f.insert) {
        f.pos = static_cast<int16_t>(std::min(f.pos + 5, static_cast<int>(f.width)));
        k = 0;
      }
      break;  // in insert mode the tab is typed like a character
    case key::kCtrlEnter:
    case key::kEnter:
      return FieldKey::kEnter;
    case key::kEsc:
      return FieldKey::kEsc;
    case key::kUp:
    case key::kDown:
      k = 0;
      break;
    case key::kIns:
      k = 0;
      f.insert = !f.insert;
      break;
    case key::kDel:
      if (static_cast<std::size_t>(f.pos) <= f.text.size())
        f.text.erase(static_cast<std::size_t>(f.pos) - 1, 1);
      break;
    default:
      break;
  }

  bool refused = false;
  if (k == key::kHome) {
    f.pos = 1;
  } else if (k == key::kEnd) {
    f.pos = static_cast<int16_t>(std::min<std::size_t>(f.text.size() + 1, 32767));
  } else if (k == key::kLeft) {
    f.pos = static_cast<int16_t>(std::max(f.pos - 1, 1));
  } else if (k == key::kRight) {
    f.pos = static_cast<int16_t>(std::min(f.pos + 1, static_cast<int>(f.width)));
  } else if (IsRejectedControl(k) || (k < 32 && ctrl_or_alt)) {
    // With Ctrl or Alt held even an editing key (Ctrl+Backspace) ends in a refusal.
    refused = true;
    k = 0;
  } else if (k > 255) {
    k = 0;  // other extended keys (Del included, already done) do nothing here
  }

  if (f.pos > f.width) f.pos = f.width;
  if (k >= 1 && k <= 255) Type(f, static_cast<char>(k));
  return refused ? FieldKey::kRefused : FieldKey::kEdited;
}

}  // namespace tob::game
