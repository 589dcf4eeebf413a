/*
 * Runs the line editor, the menu key, the yes/no question and the blinking cursor on a headless
 * machine, checking what they return, what they draw and whether they beep. The input calls wait
 * inside themselves, so keys and clicks have to arrive while they run: a test sets up a key script
 * or an idle hook first and then makes the call. Results come back through reference arguments,
 * which is why tests fill variables beforehand and compare them afterwards. The fixture holds one
 * machine and one input state per test, and the blink timing in that state carries over from one
 * call to the next.
 */
#include "game/input_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "modules/utility_fixture.h"

namespace tob::game {
namespace {

using modules::KeyScript;
using modules::TracedTone;
using modules::UtilityFixture;

// The character that fills the unused cells of an edit field. It is also the first character of
// the key lists given to MenuKey below.
const std::string kShade(1, '\xB0');

std::string Shades(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += kShade;
  return s;
}

// Tests of this class have no mouse unless a derived class passes other options, so only keys can
// answer.
class InputTest : public ::testing::Test {
 protected:
  explicit InputTest(const MachineOptions& options = modules::OptionsWith(MouseVector::kNone))
      : f(options) {
    f.screen().SetGraphicsMode(0, 0);
  }

  // The arguments LineEditor both reads and writes. exit_code starts at -1, so a 0 afterwards
  // shows that the editor set it. pos counts cells from 1, and 0 starts at the first cell too.
  struct Edit {
    std::string text;
    int16_t max_len = 0, exit_code = -1, pos = 0;
  };

  // Edits a field at row 19, column 32 in colour scheme 3. The script must be in place before the
  // call, because LineEditor returns only after a finishing key. Rows are read back as strings
  // counted from 0, so column 32 is index 31.
  Edit RunEditor(std::string text, int16_t max_len, int16_t pos, KeyScript keys, float sound = 2) {
    f.Script(std::move(keys));
    Edit e;
    e.text = std::move(text);
    e.max_len = max_len;
    e.pos = pos;
    LineEditor(f.util, input, sound, e.text, e.max_len, e.exit_code, 19, 32, e.pos, 3);
    return e;
  }

  // Counts the 2000 Hz tones only, so other sounds do not disturb the result.
  int Beeps() {
    const auto tones = f.TakeTones();
    return static_cast<int>(std::count_if(tones.begin(), tones.end(),
                                          [](const TracedTone& t) { return t.hz == 2000; }));
  }

  UtilityFixture f;
  InputState input;
};

// --- LineEditor -----------------------------------------------------------------------------

TEST_F(InputTest, EditorOverwritesTheBlankOfItsText) {
  KeyScript keys;
  keys.Type("bob").Char(13);
  // The field as first shown: the blank of the text, then shades.
  bool saw_field = false;
  // A hook of its own, because the field has to be looked at on the first idle, before any key has
  // been fed. One blank from the text plus 14 shades make up the width of 15.
  f.hm.host.SetIdleHook([&](Machine& m) {
    if (!saw_field) {
      saw_field = true;
      EXPECT_EQ(f.Row(19).substr(31, 15), " " + Shades(14));
    }
    keys.Feed(m);
  });
  Edit e;
  e.text = " ";
  e.max_len = 15;
  LineEditor(f.util, input, 2, e.text, e.max_len, e.exit_code, 19, 32, e.pos, 3);
  EXPECT_TRUE(saw_field);
  EXPECT_EQ(e.text, "bob");
  EXPECT_EQ(e.exit_code, 0);
  EXPECT_EQ(e.pos, 0);
  EXPECT_EQ(e.max_len, 15);
  // Unused cells keep their shades on the screen, but these are not part of the returned text.
  EXPECT_EQ(f.Row(19).substr(31, 15), "bob" + Shades(12));
  EXPECT_FALSE(f.screen().cursor_visible());
  // The cursor is left with start 5, the value insert mode shows, although this edit ran in
  // overwrite mode.
  EXPECT_EQ(f.screen().cursor_start(), 5);
}

TEST_F(InputTest, EditorKeys) {
  struct Case {
    const char* name;
    std::string text;
    int16_t max_len, pos;
    KeyScript keys;
    std::string result;
  };
  const std::string tab(1, '\t');
  // Editing starts in overwrite mode, and a full field keeps the cursor on its last cell: with
  // width 3, "abcde" writes a, b, c, then d and e over the c, giving "abe". In the insert
  // Backspace case, End and Backspace turn "abc" into "ab", Home and Right put the cursor on the
  // b, the next Backspace removes the a, and the last one finds nothing before the cursor, leaving
  // "b".
  const Case cases[] = {
      {"Enter alone returns the empty text", " ", 15, 0, KeyScript().Char(13), ""},
      {"Ctrl+Enter finishes too", "ab", 5, 0, KeyScript().Type("x").Char(10), "xb"},
      {"width 0 takes the text's length", "abc", 0, 0, KeyScript().Type("xyzw").Char(13), "xyw"},
      {"overwrite keeps replacing the last cell of a full field", "", 3, 0,
       KeyScript().Type("abcde").Char(13), "abe"},
      {"insert into a full field drops the last character", "abc", 0, 0,
       KeyScript().Ext(scan::kIns).Type("x").Char(13), "xab"},
      {"insert at a later cell", "abc", 3, 0,
       KeyScript().Ext(scan::kIns).Ext(scan::kRight).Type("x").Char(13), "axb"},
      {"Ins toggles back to overwrite", "abc", 0, 0,
       KeyScript().Ext(scan::kIns).Ext(scan::kIns).Type("x").Char(13), "xbc"},
      {"Backspace in overwrite only moves", "abc", 10, 0,
       KeyScript().Ext(scan::kEnd).Char(8).Type("z").Char(13), "abz"},
      {"Backspace in insert deletes before the cursor", "abc", 10, 0,
       KeyScript()
           .Ext(scan::kIns)
           .Ext(scan::kEnd)
           .Char(8)
           .Ext(scan::kHome)
           .Ext(scan::kRight)
           .Char(8)
           .Char(8)
           .Char(13),
       "b"},
      {"Backspace in insert past the end goes to the end", "ab", 10, 6,
       KeyScript().Ext(scan::kIns).Char(8).Type("c").Char(13), "abc"},
      {"Backspace in overwrite stops at the first cell", "ab", 10, 0,
       KeyScript().Char(8).Type("x").Char(13), "xb"},
      {"Tab in overwrite jumps five cells", "", 15, 0, KeyScript().Char(9).Type("x").Char(13),
       "     x"},
      {"Tab in overwrite stops at the last cell", "", 8, 0,
       KeyScript().Char(9).Char(9).Type("y").Char(13), "       y"},
      {"Tab in insert is typed", "ab", 10, 0, KeyScript().Ext(scan::kIns).Char(9).Char(13),
       tab + "ab"},
      {"Del removes the character under the cursor", "abc", 0, 0,
       KeyScript().Ext(scan::kDel).Char(13), "bc"},
      {"Del past the end changes nothing", "abc", 10, 0,
       KeyScript().Ext(scan::kEnd).Ext(scan::kDel).Char(13), "abc"},
      {"Home and End", "abc", 10, 0,
       KeyScript().Ext(scan::kEnd).Type("d").Ext(scan::kHome).Type("A").Char(13), "Abcd"},
      {"Left stops at the first cell", "abc", 10, 2,
       KeyScript().Ext(scan::kLeft).Ext(scan::kLeft).Type("x").Char(13), "xbc"},
      {"Right stops at the last cell", "ab", 3, 0,
       KeyScript().Ext(scan::kRight).Ext(scan::kRight).Ext(scan::kRight).Type("x").Char(13), "abx"},
      {"Up and Down do nothing", "ab", 5, 0,
       KeyScript().Ext(scan::kUp).Ext(scan::kDown).Type("x").Char(13), "xb"},
      {"other extended keys do nothing", "ab", 5, 0,
       KeyScript().Ext(scan::kF1).Ext(scan::kPgDn).Type("x").Char(13), "xb"},
      {"trailing blanks are trimmed, leading kept", "", 10, 3, KeyScript().Type("a  ").Char(13),
       "  a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit e = RunEditor(c.text, c.max_len, c.pos, c.keys);
    EXPECT_EQ(e.text, c.result);
    EXPECT_EQ(e.exit_code, 0);
    // Some cases start at 2, 3 or 6, so this shows that the position is reset on return.
    EXPECT_EQ(e.pos, 0);
    // The sound setting is 2 here, so silence means that none of these keys is treated as an
    // error.
    EXPECT_EQ(Beeps(), 0);
  }
}

TEST_F(InputTest, EditorEscReturnsTheTextSoFar) {
  // Esc does not bring back the original text. The typed text is returned with its trailing blanks
  // trimmed, as after Enter, and only the exit code tells the two apart.
  Edit e = RunEditor("", 15, 0, KeyScript().Type("Ann  ").Char(27));
  EXPECT_EQ(e.text, "Ann");
  EXPECT_EQ(e.exit_code, 27);
}

TEST_F(InputTest, EditorExitCodeIsZeroAfterEnterInInsertMode) {
  Edit e = RunEditor("ab", 5, 0, KeyScript().Ext(scan::kIns).Char(13));
  EXPECT_EQ(e.exit_code, 0);
}

TEST_F(InputTest, EditorCtrlKeysBeepOnceAndChangeNothing) {
  struct Case {
    const char* name;
    uint8_t code;
    uint8_t shift;
  };
  // The shift flags matter for code 8: without Ctrl it is Backspace, which in overwrite mode
  // leaves the text alone as well, so the beep is what separates the two. Codes 7 and 28 are
  // rejected even with no flag set.
  const Case cases[] = {
      {"Ctrl+A", 1, shiftbit::kCtrl},         {"Ctrl+G, even without the Ctrl flag", 7, 0},
      {"Ctrl+Z", 26, shiftbit::kCtrl},        {"code 28", 28, 0},
      {"Ctrl+Backspace", 8, shiftbit::kCtrl}, {"Alt with a control code", 2, shiftbit::kAlt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.TakeTones();
    Edit e = RunEditor("abc", 0, 2, KeyScript().Char(c.code, c.shift).Char(13));
    EXPECT_EQ(e.text, "abc");
    EXPECT_EQ(Beeps(), 1);
  }
}

TEST_F(InputTest, EditorBeepFollowsTheSoundSetting) {
  f.TakeTones();
  // The last argument is the sound setting. The same key beeps in the test above, where the
  // setting is 2.
  Edit e = RunEditor("abc", 0, 0, KeyScript().Char(1, shiftbit::kCtrl).Char(13), 0);
  EXPECT_EQ(e.text, "abc");
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(InputTest, EditorDiscardsKeysTypedAhead) {
  // These two go into the keyboard buffer before the editor starts. If they were kept, z would
  // replace the a and Enter would finish at once with "zb".
  f.keys().PushChar('z');
  f.keys().PushChar(13);
  Edit e = RunEditor("ab", 5, 0, KeyScript().Type("x").Char(13));
  EXPECT_EQ(e.text, "xb");
}

TEST_F(InputTest, EditorCursorShapeShowsTheMode) {
  KeyScript keys;
  keys.Ext(scan::kIns).Type("q").Ext(scan::kIns).Type("r").Char(13);
  std::vector<int> shapes;
  // The shape is noted before the next key is fed, so the one in force before the first Ins is
  // caught too. Only changes are stored.
  f.hm.host.SetIdleHook([&](Machine& m) {
    if (shapes.empty() || shapes.back() != m.screen().cursor_start())
      shapes.push_back(m.screen().cursor_start());
    keys.Feed(m);
  });
  Edit e;
  e.text = "abc";
  LineEditor(f.util, input, 2, e.text, e.max_len, e.exit_code, 19, 32, e.pos, 3);
  EXPECT_EQ(e.text, "qrb");  // "q" inserted (dropping the "c"), then "r" over the "a"
  // Overwrite starts at 1, the first Ins switches to 5, and the second Ins goes back to 1.
  EXPECT_EQ(shapes, (std::vector<int>{1, 5, 1}));
}

TEST_F(InputTest, EditorBlinksTheCellUnderTheCursor) {
  struct Case {
    const char* name;
    int16_t pos;
    int col;
    char under;
  };
  // The field begins at column 32, so position 2 is column 33 and position 5 is column 36.
  const Case cases[] = {{"a character of the text", 2, 33, 'b'},
                        {"past the text's end", 5, 36, ' '}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string seen;
    int idles = 0;
    f.hm.host.SetIdleHook([&](Machine& m) {
      // Collects each new character seen in the cell, leaving out repeats, so the string is the
      // order of the blink's states.
      const char now = static_cast<char>(m.screen().CharAt(m.screen().drawn_page(), 19, c.col));
      if (seen.empty() || seen.back() != now) seen.push_back(now);
      EXPECT_EQ(m.screen().cursor_col(), c.col);
      // Enter is held back for 20 idles to give the blink time to go through the four states
      // checked below.
      if (++idles == 20) m.keyboard().PushChar(13);
    });
    Edit e;
    e.text = "abc";
    e.max_len = 10;
    e.pos = c.pos;
    InputState fresh;  // the blink state of a new run: nothing pending from an earlier field
    LineEditor(f.util, fresh, 2, e.text, e.max_len, e.exit_code, 19, 32, e.pos, 3);
    EXPECT_EQ(e.text, "abc");
    // The field first shows the cell as it is, then the blink swaps it with "_" and back.
    const char shown = c.under == ' ' ? '\xB0' : c.under;
    ASSERT_GE(seen.size(), 4u) << seen;
    EXPECT_EQ(seen[0], shown);
    EXPECT_EQ(seen[1], '_');
    // Past the text's end the blink puts back a plain blank, not the shade first shown there, so
    // the cell does not return to its first look.
    EXPECT_EQ(seen[2], c.under);
    EXPECT_EQ(seen[3], '_');
  }
}

TEST_F(InputTest, EditorTextLongerThanItsFieldStaysInTheField) {
  // The width limits what is drawn, not what is returned: all eight characters come back, while
  // the cell after the third stays blank.
  Edit e = RunEditor("abcdefgh", 3, 0, KeyScript().Char(13));
  EXPECT_EQ(e.text, "abcdefgh");
  EXPECT_EQ(f.Row(19).substr(31, 4), "abc ");
}

TEST_F(InputTest, EditorWithNoWidthAtAllStillHasOneCell) {
  // With neither a width nor a text to take it from, the width becomes 1 and is written back. The
  // y then replaces the x in that single cell.
  Edit e = RunEditor("", 0, 0, KeyScript().Type("xy").Char(13));
  EXPECT_EQ(e.text, "y");
  EXPECT_EQ(e.max_len, 1);
}

TEST_F(InputTest, EditorUsesTheSchemeColours) {
  // Index 3 is the scheme RunEditor passes. The colours are still set after the editor returns,
  // which is how they can be read here.
  f.util.shared.SchemeFg[3] = 0;
  f.util.shared.SchemeBg[3] = 2;
  RunEditor("ab", 5, 0, KeyScript().Char(13));
  EXPECT_EQ(f.screen().text_foreground(), 0);
  EXPECT_EQ(f.screen().text_background(), 2);
}

// --- MenuKey ----------------------------------------------------------------------------------

TEST_F(InputTest, MenuKeyAcceptsOnlyListedLettersInEitherCase) {
  struct Case {
    const char* name;
    KeyScript keys;
    std::string allowed;
    int16_t key_code;
    std::string echoed;  // the cell at the cursor afterwards
  };
  // The x is not in the list and is skipped. The answer and the echo are in upper case, while
  // key_code keeps the letter as typed, so "p" gives "P" and 'p'. Enter is answered with "_".
  const Case cases[] = {
      {"lower-case letter in the list", KeyScript().Type("xp"), "P", 'p', "P"},
      {"upper-case letter", KeyScript().Type("R"), "R", 'R', "R"},
      {"Enter", KeyScript().Char(13), "_", 13, "_"},
      {"Esc", KeyScript().Char(27), "\x1b", 27, "_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.screen().Locate(20, 10);
    f.screen().Print(" ");
    f.screen().Locate(20, 10);
    f.Script(c.keys);
    // Built anew for each case, because MenuKey replaces the list with the answer.
    std::string allowed = kShade + "GPBR";
    int16_t key_code = 0, key_char = 0, digit = 0;
    MenuKey(f.util, input, allowed, key_code, key_char, digit);
    EXPECT_EQ(allowed, c.allowed);
    EXPECT_EQ(key_code, c.key_code);
    // Enter and Esc echo nothing: the cell shows whatever the last blink left.
    if (c.key_code > 27) {
      EXPECT_EQ(f.Row(20).substr(9, 1), c.echoed);
    }
  }
}

TEST_F(InputTest, MenuKeyWithOneCharacterAcceptsAnyKey) {
  f.Script(KeyScript().Type("3"));
  // A list of just one character sets no limit on the key. For a digit key its value is also
  // returned, here 3.
  std::string allowed = kShade;
  int16_t key_code = 0, key_char = 0, digit = 0;
  MenuKey(f.util, input, allowed, key_code, key_char, digit);
  EXPECT_EQ(allowed, "3");
  EXPECT_EQ(digit, 3);
}

// --- AskYesNoBlink ------------------------------------------------------------------------------

TEST_F(InputTest, AskYesNoBlinkAnswers) {
  struct Case {
    const char* name;
    std::string preset;
    KeyScript keys;
    std::string answer;
    std::string row;  // columns 5.. after "Sound"
  };
  // The preset picks the capital letter in the prompt: "N" gives (y/N), while "Y" and an empty
  // string give (Y/n). Enter returns "_" and not the default letter, so a caller has to treat "_"
  // as its default.
  const Case cases[] = {
      {"Enter", "N", KeyScript().Char(13), "_", "Sound (y/N)? "},
      {"y after ignored keys", "N", KeyScript().Type("q7").Char(9).Type("y"), "Y",
       "Sound (y/N)? Y "},
      {"n with default yes", "Y", KeyScript().Type("n"), "N", "Sound (Y/n)? N "},
      {"Esc", "", KeyScript().Char(27), "\x1b", "Sound (Y/n)? "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.screen().Locate(22, 5);
    // Wipes the prompt and answer of the previous case, which could otherwise satisfy the checks.
    f.screen().Print(std::string(40, ' '));
    f.screen().Locate(22, 5);
    f.screen().Print("Sound");
    f.Script(c.keys);
    std::string answer = c.preset;
    int16_t key_code = 0, key_char = 0;
    AskYesNoBlink(f.util, input, answer, key_code, key_char);
    EXPECT_EQ(answer, c.answer);
    const std::string row = f.Row(22).substr(4, c.row.size());
    // The answer cell may still show the blink's "_" after Enter or Esc.
    EXPECT_EQ(row.substr(0, 13), c.row.substr(0, 13));
    // "Sound (y/N)? " is 13 characters long, so index 13 is the answer cell. It is checked only
    // for the cases that expect a letter there.
    if (c.row.size() > 13) {
      EXPECT_EQ(row.substr(13, 1), c.row.substr(13, 1));
    }
  }
}

class MouseInputTest : public InputTest {
 protected:
  MouseInputTest() : InputTest(modules::OptionsWith(MouseVector::kDriver)) {}
};

TEST_F(MouseInputTest, AskYesNoBlinkTakesClicks) {
  struct Case {
    uint16_t buttons;
    std::string answer;
    bool echoed;
  };
  // Button 1 answers yes, 2 answers no, and both together (3) count as Esc. A false in the last
  // field only leaves out the look at the screen.
  for (const Case& c : {Case{1, "Y", false}, Case{2, "N", true}, Case{3, "\x1b", false}}) {
    SCOPED_TRACE(c.buttons);
    // Releases the buttons of the previous case, so that the press on the third idle is a new one
    // made while the question waits.
    f.machine().mouse().SetHostButtons(0);
    int idles = 0;
    f.hm.host.SetIdleHook([&](Machine& m) {
      if (++idles == 3) m.mouse().SetHostButtons(c.buttons);
    });
    f.screen().Locate(22, 5);
    std::string answer = "Y";
    int16_t key_code = 0, key_char = 0;
    AskYesNoBlink(f.util, input, answer, key_code, key_char);
    EXPECT_EQ(answer, c.answer);
    if (c.echoed) {
      // No word is printed before the question here: " (Y/n)? " takes columns 5 to 12 and the
      // answer lands in column 13, index 12.
      EXPECT_EQ(f.Row(22).substr(12, 1), "N");
    }
  }
}

// --- BlinkCursor --------------------------------------------------------------------------------

struct Blink {
  double at;
  std::string text;
};

// Calls BlinkCursor over and over for the given virtual seconds and lists what it printed. The
// trace length is noted before each call, so only lines added by that call count. The text is cut
// from the first quote on, which leaves the start of the line out of comparisons.
std::vector<Blink> BlinkFor(UtilityFixture& f, InputState& input, std::string& alt,
                            double seconds) {
  std::vector<Blink> blinks;
  const double end = f.hm.host.Now() + seconds;
  while (f.hm.host.Now() < end) {
    const std::size_t before = f.hm.trace_lines.size();
    BlinkCursor(f.util, input, "A", alt);
    for (std::size_t i = before; i < f.hm.trace_lines.size(); ++i)
      if (f.hm.trace_lines[i].rfind("text ", 0) == 0)
        blinks.push_back(
            {f.hm.host.Now(), f.hm.trace_lines[i].substr(f.hm.trace_lines[i].find('"'))});
    // Lets the headless clock move on towards the end time.
    f.machine().Idle();
  }
  return blinks;
}

TEST_F(InputTest, BlinkAlternatesEveryTenthOfASecondInPlace) {
  f.screen().Locate(7, 30);
  std::string alt;
  const auto blinks = BlinkFor(f, input, alt, 1.0);
  // The empty alternate character was filled in through the reference.
  EXPECT_EQ(alt, "_");
  ASSERT_GE(blinks.size(), 6u);
  for (std::size_t i = 1; i < blinks.size(); ++i) {
    EXPECT_NE(blinks[i].text, blinks[i - 1].text) << i;
    EXPECT_GT(blinks[i].at - blinks[i - 1].at, 0.1) << i;
    // The blink waits for more than a tenth of a second, and the clock moves in ticks, so a gap
    // can run over by up to one tick.
    EXPECT_LT(blinks[i].at - blinks[i - 1].at, 0.1 + 1 / kTicksPerSecond) << i;
  }
  EXPECT_EQ(f.screen().cursor_row(), 7);
  EXPECT_EQ(f.screen().cursor_col(), 30);
}

TEST(BlinkCursor, SurvivesMidnight) {
  MachineOptions options = headless::HeadlessOptions();
  // Half a second before midnight: the first 0.3 seconds of blinking stay in the old day, and the
  // next 0.7 cross over and end about half a second into the new one.
  options.start_time_of_day = 86400 - 0.5;
  UtilityFixture f(options);
  InputState input;
  std::string alt;
  BlinkFor(f, input, alt, 0.3);
  const float before_midnight = input.BlinkLast;
  EXPECT_GT(before_midnight, 86399.0f);
  // Past midnight the clock reads less than the last blink: blinking goes on at once.
  const auto after = BlinkFor(f, input, alt, 0.7);
  ASSERT_GE(after.size(), 3u);
  // The last blink time now belongs to the new day, so the state has followed the clock back to
  // zero.
  EXPECT_LT(input.BlinkLast, 1.0f);
}

}  // namespace
}  // namespace tob::game
