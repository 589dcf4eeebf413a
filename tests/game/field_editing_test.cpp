// The field's editing rules alone: a state and a key in, the next state and the key's meaning out.
#include "game/field_editing.h"

#include <gtest/gtest.h>

#include "modules/utility.h"

namespace tob::game {
namespace {

namespace key = modules::key;

// Positions count from 1, so in abc position 2 is b, and the cursor may stand beyond the text but
// stays within 1 to width. Each row applies one key to a fresh copy, so rows do not depend on each
// other.
TEST(FieldEditing, EachKeyTakesTheFieldFromOneStateToTheNext) {
  struct Case {
    const char* name;
    // The values are text, cursor position, width and insert mode; rows that leave out the last
    // one start in overwrite mode.
    FieldEdit before;
    int key;
    // This flag can change the outcome without stopping the edit: Backspace with it still moves
    // the cursor from 2 to 1 but reports kRefused. Code 7 is refused even without it.
    bool ctrl_or_alt;
    FieldEdit after;
    // kEdited means the key was accepted, not that something changed: Up, or Del past the end,
    // returns it with the field as before.
    FieldKey outcome;
  };
  using enum FieldKey;
  // Moves are capped at the width: Tab from 2 in a field of 9 lands on 7, but from 6 it lands on 9
  // instead of 11. End goes one past the text, so abc gives 4 in width 5 but 3 in width 3.
  // Inserting x before abc in width 3 drops the c.
  const Case cases[] = {
      {"a character overwrites and moves on", {"abc", 2, 5}, 'x', false, {"axc", 3, 5}, kEdited},
      {"past the text's end the gap is blanks", {"a", 4, 5}, 'x', false, {"a  x", 5, 5}, kEdited},
      {"at the last cell the cursor stays", {"abc", 3, 3}, 'x', false, {"abx", 3, 3}, kEdited},
      {"inserted, the rest moves right and off the end",
       {"abc", 1, 3, true},
       'x',
       false,
       {"xab", 2, 3, true},
       kEdited},
      {"Backspace in overwrite only moves left",
       {"abc", 3, 5},
       key::kBackspace,
       false,
       {"abc", 2, 5},
       kEdited},
      {"Backspace in insert deletes before the cursor",
       {"abc", 3, 5, true},
       key::kBackspace,
       false,
       {"ac", 2, 5, true},
       kEdited},
      {"Backspace in insert right after the text",
       {"abc", 4, 5, true},
       key::kBackspace,
       false,
       {"ab", 3, 5, true},
       kEdited},
      {"Backspace in insert far past the text goes to its end",
       {"ab", 5, 9, true},
       key::kBackspace,
       false,
       {"ab", 3, 9, true},
       kEdited},
      {"Backspace at the first cell",
       {"ab", 1, 5, true},
       key::kBackspace,
       false,
       {"ab", 1, 5, true},
       kEdited},
      {"Tab in overwrite jumps five cells", {"", 2, 9}, key::kTab, false, {"", 7, 9}, kEdited},
      {"Tab in overwrite stops at the last cell",
       {"", 6, 9},
       key::kTab,
       false,
       {"", 9, 9},
       kEdited},
      {"Tab in insert is typed",
       {"ab", 1, 9, true},
       key::kTab,
       false,
       {"\tab", 2, 9, true},
       kEdited},
      {"Ins toggles the mode", {"ab", 2, 5}, key::kIns, false, {"ab", 2, 5, true}, kEdited},
      {"Del takes the character under the cursor",
       {"abc", 2, 5},
       key::kDel,
       false,
       {"ac", 2, 5},
       kEdited},
      {"Del past the end", {"abc", 4, 5}, key::kDel, false, {"abc", 4, 5}, kEdited},
      {"Home", {"abc", 3, 5}, key::kHome, false, {"abc", 1, 5}, kEdited},
      {"End goes past the text", {"abc", 1, 5}, key::kEnd, false, {"abc", 4, 5}, kEdited},
      {"End of a full field stays on its last cell",
       {"abc", 1, 3},
       key::kEnd,
       false,
       {"abc", 3, 3},
       kEdited},
      {"Left stops at the first cell", {"abc", 1, 5}, key::kLeft, false, {"abc", 1, 5}, kEdited},
      {"Right stops at the last cell", {"abc", 3, 3}, key::kRight, false, {"abc", 3, 3}, kEdited},
      {"Up does nothing", {"ab", 2, 5}, key::kUp, false, {"ab", 2, 5}, kEdited},
      {"Ctrl+G is refused", {"ab", 2, 5}, 7, false, {"ab", 2, 5}, kRefused},
      {"a control code with Ctrl is refused", {"ab", 2, 5}, 1, true, {"ab", 2, 5}, kRefused},
      {"Ctrl+Backspace moves, and is refused",
       {"ab", 2, 5},
       key::kBackspace,
       true,
       {"ab", 1, 5},
       kRefused},
      {"Enter ends", {"ab", 2, 5, true}, key::kEnter, false, {"ab", 2, 5, true}, kEnter},
      {"Ctrl+Enter ends", {"ab", 2, 5}, key::kCtrlEnter, false, {"ab", 2, 5}, kEnter},
      {"Esc ends", {"ab", 2, 5}, key::kEsc, false, {"ab", 2, 5}, kEsc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The key is applied in place, so the const row is copied first.
    FieldEdit field = c.before;
    EXPECT_EQ(ApplyFieldKey(field, c.key, c.ctrl_or_alt), c.outcome);
    EXPECT_EQ(field.text, c.after.text);
    EXPECT_EQ(field.pos, c.after.pos);
    // No key may alter the width, so before and after hold the same value in each row.
    EXPECT_EQ(field.width, c.after.width);
    EXPECT_EQ(field.insert, c.after.insert);
  }
}

}  // namespace
}  // namespace tob::game
