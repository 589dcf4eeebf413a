/*
 * Checks ParseKeyName against two tables: names that must give an exact code, extended flag and
 * shift flags, and strings that must give no key at all. Failures print the name, so the broken
 * row can be told from its neighbours.
 */
#include <gtest/gtest.h>

#include "hosts/headless/key_names.h"
#include "platform/input/keyboard.h"

namespace tob {
namespace {

TEST(KeyNames, NamedKeysModifiersAndSingleCharacters) {
  struct Case {
    const char* name;
    uint8_t code;
    bool extended;
    uint8_t shift;
  };
  // Extended rows hold a key code, not a character: Alt+X is 45 with kAlt. Ctrl with a letter
  // gives its place in the alphabet, A to 1 and Z to 26. Names match in either case, but a single
  // character keeps its own.
  for (Case c : {Case{"Enter", 13, false, 0},
                 {"enter", 13, false, 0},
                 {"ESC", 27, false, 0},
                 {"Tab", 9, false, 0},
                 {"Backspace", 8, false, 0},
                 {"Space", 32, false, 0},
                 {"Up", 72, true, 0},
                 {"Down", 80, true, 0},
                 {"Left", 75, true, 0},
                 {"Right", 77, true, 0},
                 {"Home", 71, true, 0},
                 {"End", 79, true, 0},
                 {"PgUp", 73, true, 0},
                 {"PgDn", 81, true, 0},
                 {"Ins", 82, true, 0},
                 {"Del", 83, true, 0},
                 {"F1", 59, true, 0},
                 {"F10", 68, true, 0},
                 {"Ctrl+A", 1, false, shiftbit::kCtrl},
                 {"ctrl+z", 26, false, shiftbit::kCtrl},
                 {"Ctrl+Enter", 10, false, shiftbit::kCtrl},
                 {"Alt+X", 45, true, shiftbit::kAlt},
                 {"Alt+q", 16, true, shiftbit::kAlt},
                 {"Alt+1", 120, true, shiftbit::kAlt},
                 {"a", 'a', false, 0},
                 {"Y", 'Y', false, 0},
                 {"#", '#', false, 0},
                 {"\\x84", 0x84, false, 0}}) {
    const auto key = headless::ParseKeyName(c.name);
    // Must stop the test here: the lines below dereference the result.
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(key->code, c.code) << c.name;
    EXPECT_EQ(key->extended, c.extended) << c.name;
    EXPECT_EQ(key->shift_flags, c.shift) << c.name;
  }
}

TEST(KeyNames, AnythingElseIsNotAKey) {
  // Near misses on purpose: F0 and F11 lie just outside F1 to F10, and a zero character code is
  // refused.
  for (const char* name : {"", "Enterr", "F0", "F11", "F1x", "Ctrl+", "Ctrl+1", "Ctrl+AB", "Alt+!",
                           "ab", "\\x00", "\\xZZ", "Shift+A"}) {
    EXPECT_FALSE(headless::ParseKeyName(name)) << name;
  }
}

}  // namespace
}  // namespace tob
