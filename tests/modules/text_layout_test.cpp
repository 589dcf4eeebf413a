/*
 * Checks colour schemes, row clearing and the flashing message by reading back the headless
 * screen, its text trace and the tones played. Rows and columns count from 1 on the screen, but
 * the strings returned by Row count from 0. FlashMessage runs until a key or click arrives or four
 * showings are done, so tests that need only one showing queue a key beforehand, and one uses the
 * idle hook to press a key midway.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "modules/utility_fixture.h"

namespace tob::modules {
namespace {

// Counts matching lines in the text trace without emptying it, so earlier prints of the same
// fixture are included.
int CountPrints(const UtilityFixture& f, const std::string& quoted_part) {
  const auto lines = f.TextLines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(quoted_part) != std::string::npos;
  }));
}

int CountTones(const std::vector<TracedTone>& tones, double hz) {
  return static_cast<int>(
      std::count_if(tones.begin(), tones.end(), [hz](const TracedTone& t) { return t.hz == hz; }));
}

// Halves go to the even neighbour, so 2.5 and 3.5 select entries 2 and 4. Entry 2 is changed first
// to show that colours are looked up at the time of the call.
TEST(ApplyScheme, RoundsHalfToEvenAndUsesTheCurrentTable) {
  UtilityFixture f;
  f.util.shared.SchemeFg[2] = 4;
  f.util.shared.SchemeBg[2] = 0;
  f.util.ApplyScheme(2.5f);  // rounds to 2
  EXPECT_EQ(f.screen().text_foreground(), 4);
  EXPECT_EQ(f.screen().text_background(), 0);
  f.util.ApplyScheme(3.5f);  // rounds to 4
  EXPECT_EQ(f.screen().text_foreground(), 7);
  EXPECT_EQ(f.screen().text_background(), 5);
  f.util.ApplyScheme(99);  // off the table: the last entry, not memory past it
  EXPECT_EQ(f.screen().text_foreground(), 7);
  EXPECT_EQ(f.screen().text_background(), 0);
}

// Fills the rows with X so that blanked cells stand out; row 6 is left empty to reveal any text
// that wraps.
class ClearTest : public ::testing::Test {
 protected:
  ClearTest() {
    for (int row : {5, 24, 25}) {
      f.screen().Locate(row, 1);
      f.screen().Print(std::string(80, 'X'));
    }
  }
  UtilityFixture f;
};

// The range includes both the cursor column and the width column, but a cursor already at the
// width writes nothing. From column 10 with width 40 that makes 31 blanks; the 38 X behind them
// run to column 78, where the blanks of the previous step begin.
TEST_F(ClearTest, ClearToLineEndStopsAtTheWidth) {
  f.screen().Locate(5, 80);
  f.util.ClearToLineEnd(80, 0);
  EXPECT_EQ(f.Row(5), std::string(80, 'X'));

  f.screen().Locate(5, 79);
  f.util.ClearToLineEnd(80, 5);
  EXPECT_EQ(f.Row(5), std::string(78, 'X') + "  ");
  EXPECT_EQ(f.screen().cursor_row(), 5);
  EXPECT_EQ(f.screen().cursor_col(), 79);
  EXPECT_EQ(f.screen().text_foreground(), 14);
  EXPECT_EQ(f.screen().text_background(), 4);

  f.screen().Locate(5, 10);
  f.util.ClearToLineEnd(40, 0);
  EXPECT_EQ(f.Row(5), std::string(9, 'X') + std::string(31, ' ') + std::string(38, 'X') + "  ");
  EXPECT_EQ(f.Row(6), std::string(80, ' '));
}

// Blanking the last cell of row 25 must not scroll the screen, which would move the X of row 5 up
// a line. The cursor returns to its place but is left hidden.
TEST_F(ClearTest, ClearRowsBlanksTheBandAndKeepsTheCursorHidden) {
  f.screen().Locate(5, 7);
  f.screen().SetCursorVisible(true);
  f.util.ClearRows(80, 24, 25, 7);
  EXPECT_EQ(f.Row(24), std::string(80, ' '));
  EXPECT_EQ(f.Row(25), std::string(80, ' '));
  EXPECT_EQ(f.Row(5), std::string(80, 'X'));
  EXPECT_EQ(f.screen().cursor_row(), 5);
  EXPECT_EQ(f.screen().cursor_col(), 7);
  EXPECT_FALSE(f.screen().cursor_visible());
}

// An empty band still hides the cursor, so callers cannot take its visibility as unchanged.
TEST_F(ClearTest, ClearRowsWithTopBelowBottomWritesNothing) {
  f.screen().Locate(5, 7);
  f.screen().SetCursorVisible(true);
  const std::size_t prints = f.TextLines().size();
  f.util.ClearRows(80, 25, 24, 0);
  EXPECT_EQ(f.TextLines().size(), prints);
  EXPECT_FALSE(f.screen().cursor_visible());
  EXPECT_EQ(f.screen().cursor_row(), 5);
  EXPECT_EQ(f.screen().cursor_col(), 7);
}

// The texts are 41 and 43 characters long. (80 - 41) / 2 = 19.5 goes to 20 and (80 - 43) / 2 =
// 18.5 to 18, both to the even number. That column holds the leading space, so the '<' stands one
// further, which is the same number as a string index.
TEST(FlashMessage, CentresWithHalvesToEven) {
  struct Case {
    std::string colour;
    int leading_space_col;
  };
  for (const Case& c : {Case{"BLUE", 20}, Case{"PURPLE", 18}}) {
    SCOPED_TRACE(c.colour);
    UtilityFixture f;
    std::string text = "<  Sorry!  You must spin " + c.colour + " to move.  >";
    f.keys().PushChar('k');
    int16_t width = 80, key_char = 0;
    f.util.FlashMessage(width, text, 25, key_char, 0, 1);
    const std::string row = f.Row(25);
    EXPECT_EQ(row.substr(c.leading_space_col - 2, text.size() + 3), "  " + text + " ");
    EXPECT_EQ(row.find('<'), static_cast<std::size_t>(c.leading_space_col));
  }
}

TEST(FlashMessage, BlanksInSchemeTenAndShowsInTheCallersScheme) {
  UtilityFixture f;
  // Makes the blanking scheme's foreground differ from the 14 of scheme 5, so each cell shows
  // which of the two drew it.
  f.util.shared.SchemeFg[10] = 15;
  f.keys().PushChar('k');
  std::string text = "< Hi >";
  int16_t width = 80, key_char = 0;
  f.util.FlashMessage(width, text, 25, key_char, 0, 5);
  const int page = f.screen().drawn_page();
  EXPECT_EQ(f.screen().ColourAt(page, 25, 1), 15);   // left of the message: the blank row
  EXPECT_EQ(f.screen().ColourAt(page, 25, 80), 15);  // the row is blanked to its end
  const int first = static_cast<int>(f.Row(25).find('<')) + 1;
  EXPECT_EQ(f.screen().ColourAt(page, 25, first - 1), 14);  // the leading space too
  EXPECT_EQ(f.screen().ColourAt(page, 25, first), 14);
  EXPECT_EQ(f.screen().text_foreground(), 14);
  EXPECT_EQ(f.screen().text_background(), 4);
}

// Width 0 is taken as 80, and the text is cut to 78 to leave one space on either side. Both
// changes reach the caller, who must expect the string to be shortened.
TEST(FlashMessage, WidthZeroAndLongTextChangeTheCallersVariables) {
  UtilityFixture f;
  std::string text(100, 'm');
  f.keys().PushChar('k');
  int16_t width = 0, key_char = 0;
  f.util.FlashMessage(width, text, 25, key_char, 0, 1);
  EXPECT_EQ(width, 80);
  EXPECT_EQ(text, std::string(78, 'm'));
  EXPECT_EQ(f.Row(25), " " + std::string(78, 'm') + " ");
  EXPECT_EQ(f.Row(24), std::string(80, ' '));  // the last cell of row 25 did not scroll
}

TEST(FlashMessage, WithoutAKeyFlashesFourTimesAndStaysShown) {
  UtilityFixture f;
  f.screen().Locate(3, 9);
  std::string text = "< Hello >";
  int16_t width = 80, key_char = 42;
  double start = f.hm.host.Now();
  f.util.Warble(2);  // the speaker's own time for one alert
  const double alert_seconds = 4 * f.Elapsed(start);
  // Drops the ten tones of the measuring run, which would otherwise be counted with those of the
  // message.
  f.TakeTones();
  start = f.hm.host.Now();
  f.util.FlashMessage(width, text, 25, key_char, 2, 10);
  EXPECT_EQ(CountPrints(f, "\" < Hello > \""), 4);
  // One blank before the first showing and three between showings.
  EXPECT_EQ(CountPrints(f, "text 0 25 1 "), 4);
  const auto tones = f.TakeTones();
  EXPECT_EQ(CountTones(tones, 2700), 4);
  // Four showings with one ten-tone alert each.
  EXPECT_EQ(tones.size(), 40u);
  // Between the four showings lie three gaps of 0.85 s, 2.55 s in all, on top of the alerts; the
  // 0.3 s above that allows for clock ticks.
  EXPECT_GE(f.Elapsed(start), 3 * 0.85 + alert_seconds);
  EXPECT_LE(f.Elapsed(start), 3 * 0.85 + alert_seconds + 0.3);
  EXPECT_NE(f.Row(25).find("< Hello >"), std::string::npos);
  EXPECT_EQ(key_char, 95);
  EXPECT_EQ(f.screen().cursor_row(), 3);
  EXPECT_EQ(f.screen().cursor_col(), 9);
  EXPECT_FALSE(f.screen().cursor_visible());
}

// A key that is already waiting does not suppress the message: it is shown and sounded once, then
// the key is consumed and returned in upper case.
TEST(FlashMessage, WaitingKeyEndsAfterOneShowingAndOnlyItsCharacterIsKept) {
  UtilityFixture f;
  f.keys().PushChar('q');
  std::string text = "< Hello >";
  int16_t width = 80, key_char = 0;
  f.util.FlashMessage(width, text, 25, key_char, 2, 10);
  EXPECT_EQ(CountPrints(f, "\" < Hello > \""), 1);
  EXPECT_EQ(CountTones(f.TakeTones(), 2700), 1);
  EXPECT_EQ(key_char, 'Q');
  EXPECT_FALSE(f.keys().HasKey());
}

TEST(FlashMessage, KeyPressedWhileTheRowIsBlankEndsAtTheNextShowing) {
  UtilityFixture f;
  bool pushed = false;
  // Idle calls may come again while the row is still blank, so pushed keeps a second 'z' from
  // being queued.
  f.hm.host.SetIdleHook([&](Machine& m) {
    // Once the first showing has been blanked again.
    if (!pushed && CountPrints(f, "\" < Hello > \"") == 1 && f.Row(25) == std::string(80, ' ')) {
      m.keyboard().PushChar('z');
      pushed = true;
    }
  });
  std::string text = "< Hello >";
  int16_t width = 80, key_char = 0;
  f.util.FlashMessage(width, text, 25, key_char, 2, 10);
  EXPECT_EQ(CountPrints(f, "\" < Hello > \""), 2);
  EXPECT_EQ(key_char, 'Z');
}

// Without input the old 'A' must give way to 95, the value that a poll with nothing waiting
// returns. Level 0 keeps the alert silent.
TEST(FlashMessage, WithAMouseAndNoClickKeyCharIsUnderscore) {
  UtilityFixture f(OptionsWith(MouseVector::kDriver));
  std::string text = "< Hello >";
  int16_t width = 80, key_char = 'A';
  f.util.FlashMessage(width, text, 25, key_char, 0, 10);
  EXPECT_EQ(key_char, 95);
  EXPECT_TRUE(f.TakeTones().empty());
}

}  // namespace
}  // namespace tob::modules
