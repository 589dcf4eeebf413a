/*
 * Checks how Utility turns keys and mouse clicks into one record of text, code, character and
 * digit, and how LastKey and AskYesNo respond to the same input. Keys are queued on the headless
 * keyboard, while clicks are host button state that is noticed only after an earlier read has seen
 * the buttons up. Character and digit can survive from one poll to the next, so the tests feed the
 * previous record back in. The AskYesNo tests also read the screen row to check the prompt and the
 * echo.
 */
#include <gtest/gtest.h>

#include "modules/utility_fixture.h"

namespace tob::modules {
namespace {

struct KeyRecord {
  std::string text;
  int16_t code = 0, ch = 0, digit = 0;
};

// Takes the earlier record by value and returns the updated copy, so the values carried over are
// explicit and the case tables stay unchanged.
KeyRecord Poll(Utility& util, KeyRecord before) {
  util.PollKey(before.text, before.code, before.ch, before.digit);
  return before;
}

// An ordinary key gives its byte as the code; an extended key gives 255 plus its scan code, so Up
// (72) is 327 and Del (83) is 338. The character is replaced only by some keys: Enter, Ctrl+A and
// the arrows leave 81 standing. Digit changes on a digit key or when nothing is waiting, so 'a'
// keeps the 4.
TEST(PollKey, KeyRecordForEveryKindOfKey) {
  struct Case {
    const char* name;
    std::string typed;  // "" nothing; one byte; "\0" + scan code
    KeyRecord before;
    KeyRecord after;
  };
  const Case cases[] = {
      {"nothing waiting", "", {"x", 5, 66, 4}, {"", 0, 95, 0}},
      {"lower-case letter", "a", {"", 0, 0, 4}, {"a", 97, 65, 4}},
      {"digit", "7", {"", 0, 0, 0}, {"7", 55, 55, 7}},
      {"Enter keeps the previous character", "\r", {"", 0, 81, 3}, {"\r", 13, 81, 3}},
      {"Ctrl+A keeps the previous character", "\x01", {"", 0, 81, 3}, {"\x01", 1, 81, 3}},
      {"Esc is upper-cased as itself", "\x1b", {"", 0, 81, 3}, {"\x1b", 27, 27, 3}},
      {"Space", " ", {"", 0, 0, 0}, {" ", 32, 32, 0}},
      {"Up arrow", std::string("\0H", 2), {"", 0, 81, 3}, {"H", 327, 81, 3}},
      {"Del", std::string("\0S", 2), {"", 0, 0, 0}, {"S", 338, 0, 0}},
      {"a code page 437 letter is not upper-cased", "\x84", {"", 0, 0, 0}, {"\x84", 132, 132, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UtilityFixture f;
    if (c.typed.size() == 1) f.keys().PushChar(static_cast<uint8_t>(c.typed[0]));
    // Two-byte cases are built with an explicit length, because a plain literal would end at its
    // leading zero byte and no key would be pushed.
    if (c.typed.size() == 2) f.keys().PushExtended(static_cast<uint8_t>(c.typed[1]));
    KeyRecord got = Poll(f.util, c.before);
    EXPECT_EQ(got.text, c.after.text);
    EXPECT_EQ(got.code, c.after.code);
    EXPECT_EQ(got.ch, c.after.ch);
    EXPECT_EQ(got.digit, c.after.digit);
  }
}

// Left acts as Y with Enter's code 13, right as N with Space's code 32, both together as Esc, and
// middle as X with code 13. Left plus middle (5) matches no entry and reads as if nothing had
// happened.
TEST(PollKey, MouseClicksArriveAsKeys) {
  struct Case {
    uint16_t buttons;
    KeyRecord after;
  };
  const Case cases[] = {
      {0, {"_", 0, 95, 0}},     {1, {"Y", 13, 89, 0}}, {2, {"N", 32, 78, 0}},
      {3, {"\x1b", 27, 27, 0}}, {4, {"X", 13, 88, 0}}, {5, {"_", 0, 95, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    UtilityFixture f(OptionsWith(MouseVector::kDriver));
    KeyRecord rec{"", 0, 0, 6};
    rec = Poll(f.util, rec);  // the first poll of a run only arms the click reader
    f.machine().mouse().SetHostButtons(c.buttons);
    rec = Poll(f.util, rec);
    EXPECT_EQ(rec.text, c.after.text);
    EXPECT_EQ(rec.code, c.after.code);
    EXPECT_EQ(rec.ch, c.after.ch);
    EXPECT_EQ(rec.digit, 0);
  }
}

// Both inputs give code 32, so a caller that must tell them apart has to look at the character: 32
// for the key, 78 ('N') for the click.
TEST(PollKey, RightClickIsToldFromSpaceByKeyChar) {
  UtilityFixture f(OptionsWith(MouseVector::kDriver));
  KeyRecord rec = Poll(f.util, {});
  f.keys().PushChar(' ');
  rec = Poll(f.util, rec);
  EXPECT_EQ(rec.code, 32);
  EXPECT_EQ(rec.ch, 32);
  f.machine().mouse().SetHostButtons(2);
  rec = Poll(f.util, rec);
  EXPECT_EQ(rec.code, 32);
  EXPECT_EQ(rec.ch, 78);
}

// A left click would have given code 13, so 'q' shows that the keyboard is looked at first.
TEST(PollKey, AWaitingKeyWinsOverAClick) {
  UtilityFixture f(OptionsWith(MouseVector::kDriver));
  KeyRecord rec = Poll(f.util, {});
  f.machine().mouse().SetHostButtons(1);
  f.keys().PushChar('q');
  rec = Poll(f.util, rec);
  EXPECT_EQ(rec.code, 'q');
  f.machine().mouse().SetHostButtons(0);
}

// Traced key by key: 'a' sets the character to 'A' and leaves digit 9, '5' sets both to '5' and 5,
// and Left gives 255 + 75 = 330 without touching either.
TEST(LastKey, KeepsOnlyTheLastKeyAndEmptiesTheBuffer) {
  UtilityFixture f;
  f.keys().PushChar('a');
  f.keys().PushChar('5');
  f.keys().PushExtended(scan::kLeft);
  KeyRecord rec{"z", 9, 9, 9};
  f.util.LastKey(rec.text, rec.code, rec.ch, rec.digit);
  EXPECT_EQ(rec.text, "K");
  EXPECT_EQ(rec.code, 330);
  // The extended key left KeyChar and Digit as the poll before it set them.
  EXPECT_EQ(rec.ch, '5');
  EXPECT_EQ(rec.digit, 5);
  EXPECT_FALSE(f.keys().HasKey());

  // With nothing queued all four outputs are cleared, so no value from the earlier call remains.
  f.util.LastKey(rec.text, rec.code, rec.ch, rec.digit);
  EXPECT_EQ(rec.text, "");
  EXPECT_EQ(rec.code, 0);
  EXPECT_EQ(rec.ch, 0);  // not 95
  EXPECT_EQ(rec.digit, 0);
}

// The key is taken first; with the buffer then empty the held button is read as a click and
// replaces the 'a'. The poll at the start is needed to arm the reader.
TEST(LastKey, ClickCountsAsAKey) {
  UtilityFixture f(OptionsWith(MouseVector::kDriver));
  KeyRecord rec = Poll(f.util, {});
  f.keys().PushChar('a');
  f.machine().mouse().SetHostButtons(2);
  f.util.LastKey(rec.text, rec.code, rec.ch, rec.digit);
  EXPECT_EQ(rec.code, 32);
  EXPECT_EQ(rec.ch, 78);
}

// Ctrl contributes 4 and NumLock 32, giving 36.
TEST(ShiftState, ReturnsTheShiftFlags) {
  UtilityFixture f;
  f.keys().SetShiftFlags(shiftbit::kCtrl | shiftbit::kNumLock);
  int16_t state = 0;
  f.util.ShiftState(state);
  EXPECT_EQ(state, 36);
}

// Leaves the cursor just behind the question, where AskYesNo continues it. Text starting at column
// 5 is index 4 in the row string, hence substr(4, ...) in the tests.
class AskYesNoTest : public ::testing::Test {
 protected:
  AskYesNoTest() : f(OptionsWith(MouseVector::kDriver)) {
    f.screen().Locate(10, 5);
    f.screen().Print("Play again");
  }
  UtilityFixture f;
};

// The prompt capitalises the default passed in answer. The answer comes back in upper case, but
// key_code keeps the key as typed.
TEST_F(AskYesNoTest, DefaultNoAndLowerCaseYes) {
  std::string answer = "N";
  int16_t key_char = 0, key_code = 0;
  f.keys().PushChar('x');  // ignored
  f.keys().PushChar('y');
  f.util.AskYesNo(answer, key_char, key_code);
  EXPECT_EQ(answer, "Y");
  EXPECT_EQ(key_code, 'y');
  // The echo lands on the second of the three trailing blanks.
  EXPECT_EQ(f.Row(10).substr(4, 21), "Play again (y/N)? Y  ");
  EXPECT_TRUE(f.screen().cursor_visible());
}

TEST_F(AskYesNoTest, RightClickAnswersNoAndIsEchoed) {
  std::string answer = "Y";
  int16_t key_char = 0, key_code = 0;
  int16_t l, m, r, b;
  f.mouse.MouseClick(l, m, r, b);  // arm
  f.machine().mouse().SetHostButtons(2);
  f.util.AskYesNo(answer, key_char, key_code);
  EXPECT_EQ(answer, "N");
  EXPECT_EQ(key_code, 32);
  EXPECT_EQ(f.Row(10).substr(4, 21), "Play again (Y/n)? N  ");
}

// Enter answers with the character the caller already had in key_char, whatever it is: 0x40 yields
// "@". Esc comes back as its own character, and in both cases the three blanks after the prompt
// stay empty.
TEST_F(AskYesNoTest, EnterAndEscAreNotEchoed) {
  struct Case {
    uint8_t key;
    int16_t key_char_before;
    std::string answer;
  };
  const Case cases[] = {{13, 'Y', "Y"}, {13, 0x40, "@"}, {27, 'Y', "\x1b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Column 15 follows the ten letters printed from column 5, so each case writes its prompt over
    // the last one.
    f.screen().Locate(10, 15);
    std::string answer = "Y";
    int16_t key_char = c.key_char_before, key_code = 0;
    f.keys().PushChar(c.key);
    f.util.AskYesNo(answer, key_char, key_code);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(key_code, c.key);
    EXPECT_EQ(f.Row(10).substr(4, 21), "Play again (Y/n)?    ");
  }
}

TEST_F(AskYesNoTest, WaitsWithoutBurningTheClockAway) {
  // No key for a while: the question keeps idling (virtual time passes), then a key ends it.
  int polls = 0;
  // The key arrives only at the hundredth idle call, so a question that polled without idling
  // would never end.
  f.hm.host.SetIdleHook([&](Machine& m) {
    if (++polls == 100) m.keyboard().PushChar('n');
  });
  std::string answer = "Y";
  int16_t key_char = 0, key_code = 0;
  f.util.AskYesNo(answer, key_char, key_code);
  EXPECT_EQ(answer, "N");
  EXPECT_GE(polls, 100);
}

}  // namespace
}  // namespace tob::modules
