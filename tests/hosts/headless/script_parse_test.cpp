/*
 * Checks ParseScript as plain text in, commands or an error out, with no machine involved. One
 * test reads a script that uses many commands and picks out the fields that are easy to get wrong;
 * the other puts one bad line at a time into a good script and checks both the line number and the
 * reason.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/headless/script.h"

namespace tob {
namespace {

TEST(ScriptParse, ReadsEveryCommandWithItsLine) {
  const char* text =
      "# a comment\n"
      "\n"
      "key Enter\r\n"
      "type Alice Smith  \n"
      "type \" two\\\" \\x41\"\n"
      "click both 10 20\n"
      "move 5 6\n"
      "pass 2.5\n"
      "wait-row 24 It's your turn 30\n"
      "wait-row 24 \"  Press\" 7.5\n"
      "expect-row 1 TOBERICK\n"
      "expect-trace tone\n"
      "wait-trace \"music\" 3\n"
      "screenshot board.png\n"
      "expect-pixel 639 349 -1\n";
  std::vector<headless::ScriptCommand> cmds;
  std::string error;
  ASSERT_TRUE(headless::ParseScript(text, cmds, error)) << error;
  ASSERT_EQ(cmds.size(), 13u);
  EXPECT_EQ(cmds[0].line, 3);
  EXPECT_EQ(cmds[0].keys[0].code, 13);
  // Unquoted text loses its trailing spaces; the eleven keys are exactly the letters and the space
  // between the names.
  EXPECT_EQ(cmds[1].text, "Alice Smith");
  EXPECT_EQ(cmds[1].keys.size(), 11u);
  // Quotes keep the leading space and allow escapes: \" gives a quote and \x41 gives A.
  EXPECT_EQ(cmds[2].text, " two\" A");
  // "both" is the left button, 1, plus the right, 2.
  EXPECT_EQ(cmds[3].buttons, 3);
  EXPECT_EQ(cmds[3].y, 20);
  EXPECT_DOUBLE_EQ(cmds[5].seconds, 2.5);
  // Unquoted, the text runs to the end of the line; quoted, a time-out may follow it.
  EXPECT_EQ(cmds[6].text, "It's your turn 30");
  EXPECT_DOUBLE_EQ(cmds[6].seconds, headless::kDefaultWaitSeconds);
  EXPECT_EQ(cmds[7].text, "  Press");
  EXPECT_DOUBLE_EQ(cmds[7].seconds, 7.5);
  EXPECT_EQ(cmds[10].kind, headless::ScriptCommand::kWaitTrace);
  EXPECT_EQ(cmds[11].text, "board.png");
  // -1 is accepted as an attribute, while 16 is refused in the table below.
  EXPECT_EQ(cmds[12].attribute, -1);
}

TEST(ScriptParse, ABadLineIsReportedWithItsNumber) {
  struct Case {
    const char* line;
    const char* reason;
  };
  // Each reason is only a part of the message, so wording around it may change. The limits are
  // tried just outside: 86401 seconds, rows 0 and 26, attribute 16. 1e400 is too large for a
  // double and must still be quoted as it was written.
  for (Case c : {Case{"jump 3", "unknown command"},
                 {"key Enterr", "unknown key name"},
                 {"key", "unknown key name"},
                 {"type", "nothing to type"},
                 {"type \"open", "quoted text"},
                 {"click up 1 2", "left, right"},
                 {"click left 1", "pixel position"},
                 {"move a b", "pixel position"},
                 {"pass", "seconds"},
                 {"pass 1e400", "seconds to pass from 0 to 86400 (a day), not 1e400"},
                 {"pass 86401", "seconds to pass from 0 to 86400 (a day), not 86401"},
                 {"pass -1", "seconds to pass from 0 to 86400 (a day), not -1"},
                 {"wait-row 3 \"x\" 90000",
                  "time-out in seconds after the text from 0 to 86400 (a day), not 90000"},
                 {"wait-row 26 x", "row 1..25"},
                 {"wait-row 0 x", "row 1..25"},
                 {"wait-row 3", "text to look for"},
                 {"wait-row 3 \"x\" soon", "time-out"},
                 {"expect-row 3 \"x\" 5", "unexpected words"},
                 {"expect-no-row 3", "text to look for"},
                 {"expect-no-trace \"x\" 5", "unexpected words"},
                 {"screenshot ../up.png", "plain file name"},
                 {"screenshot", "plain file name"},
                 {"expect-pixel 1 2 16", "attribute"},
                 {"type \"bad \\q escape\"", "quoted text"},
                 {"move 1 2 3", "unexpected words"},
                 {"choose", "label of a choice"},
                 {"choose \"Top left\" 5", "unexpected words"},
                 {"expect-awaiting \"x\" 5", "unexpected words"},
                 {"repeat", "how many times"},
                 {"repeat -2", "how many times"},
                 {"repeat 2 times", "unexpected words"},
                 {"end", "end without its repeat"},
                 {"end now", "unexpected words"},
                 {"repeat 2", "repeat without its end"}}) {
    std::vector<headless::ScriptCommand> cmds;
    std::string error;
    // The bad line is always the third, behind a good command and a comment, with a good command
    // after it. For "repeat 2" this means that the missing end is reported at the repeat, not at
    // the end of the script.
    const std::string text = std::string("key Enter\n# fine so far\n") + c.line + "\nkey Esc\n";
    EXPECT_FALSE(headless::ParseScript(text, cmds, error)) << c.line;
    // rfind with position 0 looks only at the start, so the number must open the message.
    EXPECT_EQ(error.rfind("3: ", 0), 0u) << c.line << " -> " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " -> " << error;
  }
}

}  // namespace
}  // namespace tob
