// Two copies of the game storing their tables over one another (the page's tabs): what each
// merge keeps, and what it does with a stored table that is not one.
#include <gtest/gtest.h>

#include <string>

#include "game/score_table_file.h"

namespace tob::game {
namespace {

// The score is text rather than a number so that a test can write a malformed one such as "x".
std::string Line(const std::string& name, const std::string& score) {
  return "\"" + name + "\"," + score + ",1,\"25DEC26\"\r\n";
}

// Fills a table up to its ten lines; the merge is expected to write unused places back in this
// same form.
std::string Blanks(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += Line("", "0");
  return text;
}

// Only what mine has beyond base counts as new. OLD is in both, so it is not added twice; BOB is
// new and goes below ANN, who already holds 99. Three names and seven blanks make ten.
TEST(TableMerge, NewEntriesGoBelowTheirEqualsAndTheBestTenStay) {
  const std::string stored = Line("ANN", "99") + Line("OLD", "87") + Blanks(8);
  const std::string base = Line("OLD", "87") + Blanks(9);
  const std::string mine = Line("BOB", "99") + Line("OLD", "87") + Blanks(8);
  const TableMerge merged = MergeTables(stored, base, mine);
  EXPECT_EQ(merged.kind, TableMerge::kMerged);
  EXPECT_EQ(merged.text, Line("ANN", "99") + Line("BOB", "99") + Line("OLD", "87") + Blanks(7));
}

// ANN came from the other copy and is in stored already, so mine, equal to base, adds nothing. An
// empty stored text counts as no table yet, not as damage.
TEST(TableMerge, NothingNewIsNothingToStore) {
  const TableMerge merged = MergeTables(Line("ANN", "99") + Blanks(9), Blanks(10), Blanks(10));
  EXPECT_EQ(merged.kind, TableMerge::kNothingNew);
  EXPECT_EQ(MergeTables("", "", "").kind, TableMerge::kNothingNew);
}

// One bad line among ten, or a single byte over the size limit, is enough to reject the stored
// table; the result is then mine, unchanged.
TEST(TableMerge, AStoredTableThatIsNoTableIsReplacedAndSaidDamaged) {
  const std::string mine = Line("ANN", "3") + Blanks(9);
  for (const std::string& stored :
       {std::string("garbage\r\n"), Line("A", "x") + Blanks(9),
        std::string("\"A\",1,1,\"D\",extra\r\n"), std::string("\"unended\r\n\x1A"),
        std::string(kMaxScoreFileBytes + 1, ' ')}) {
    const TableMerge merged = MergeTables(stored, Blanks(10), mine);
    EXPECT_EQ(merged.kind, TableMerge::kDamaged) << stored.substr(0, 40);
    EXPECT_EQ(merged.text, mine);
  }
}

// Damage is reported for the stored table only. In mine the junk line is skipped, BOB's 12 goes
// above ANN's 9, and blanks fill the table to ten.
TEST(TableMerge, AMineThatIsNoTableAddsOnlyItsEntries) {
  const std::string stored = Line("ANN", "9") + Blanks(9);
  const TableMerge merged = MergeTables(stored, Blanks(10), "junk\r\n" + Line("BOB", "12"));
  EXPECT_EQ(merged.kind, TableMerge::kMerged);
  EXPECT_EQ(merged.text, Line("BOB", "12") + Line("ANN", "9") + Blanks(8));
}

}  // namespace
}  // namespace tob::game
