#include "game/top_ten.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "game/score_file.h"
#include "modules/utility_fixture.h"
#include "platform/files/folder_lock.h"
#include "temp_folder.h"

namespace tob::game {
namespace {

namespace fs = std::filesystem;
using modules::KeyScript;
using modules::TracedTone;
using modules::UtilityFixture;

// An unused place in the file; a saved table has ten lines, so short ones are filled up with
// these.
const std::string kEmptyLine = "\"\",0,0,\"\"\r\n";

// Ten lines with the scores given, best first; names "P<score>".
std::string TableWithScores(std::initializer_list<int> scores) {
  std::string out;
  for (int s : scores)
    out += "\"P" + std::to_string(s) + "\"," + std::to_string(s) + ",2,\"01JAN90\"\r\n";
  return out;
}

using test::TempFolder;

MachineOptions OptionsIn(const fs::path& folder) {
  MachineOptions options = headless::HeadlessOptions();
  options.folder = folder;
  options.mouse_vector = MouseVector::kNone;
  return options;
}

class TopTenTest : public ::testing::Test {
 protected:
  TopTenTest() : f(OptionsIn(folder.path())) { f.screen().SetGraphicsMode(0, 0); }

  // One won game: returns the name as the box leaves it.
  std::string Box(std::string name, float players, int16_t score, KeyScript keys = {}) {
    f.Script(std::move(keys));
    // Set anew for each box, because TopTenBox overwrites it with the heading it shows.
    title = "TOBERICK";
    TopTenBox(f.util, input, 0, table, title, name, players, score, run_best);
    return name;
  }

  fs::path File() const { return folder.path() / kScoreFile; }
  std::string FileText() const {
    std::ifstream in(File(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void WriteFile(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }

  // A flashed message is printed with a blank on each side.
  bool Flashed(const std::string& text) const { return Printed(" " + text + " "); }
  // Searches what has been printed, not what is on the screen now, so it also finds messages that
  // were cleared since. Tests that need a fresh start empty the trace first.
  bool Printed(const std::string& text) const {
    for (const std::string& line : f.TextLines())
      if (line.find(Trace::Quote(text)) != std::string::npos) return true;
    return false;
  }
  // Rows and columns count from 1 as on the text screen, hence the col - 1 for the string.
  std::string Cells(int row, int col, int n) {
    return f.Row(row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(n));
  }
  int Alerts() {
    int n = 0;
    // The alert is recognised by its 2700 Hz tone; other tones are not counted.
    for (const TracedTone& t : f.TakeTones()) n += t.hz == 2700;
    return n;
  }

  // Declared before the fixture, whose options need its path, and so also destroyed after it.
  TempFolder folder;
  UtilityFixture f;
  InputState input;
  TopTenTable table;
  std::string title;
  int16_t run_best = 0;
};

// Name 15, fixed text with the two numbers 26, date 7: 48 cells, the width of a line whose numbers
// fit.
const std::string kEmptyShown =
    std::string(15, ' ') + "  Score   0   Players 0   " + std::string(7, ' ');

TEST(FormatTopLine, LaysOutTheFields) {
  struct Case {
    TopEntry entry;
    std::string line;
  };
  const Case cases[] = {
      {{"Anna", 45, 3, "05DEC91"}, "Anna             Score  45   Players 3   05DEC91"},
      {{}, kEmptyShown},
      {{"ABCDEFGHIJKLMNOPQRST", 999, 4, "05DEC91X"},
       "ABCDEFGHIJKLMNO  Score 999   Players 4   05DEC91"},
      {{"Big", 1234, 12, "x"}, "Big              Score %1234   Players %12   x      "},
      {{"Neg", -5, 1, ""}, "Neg              Score  -5   Players 1          "},
      {{"Half", 2.5f, 1, ""}, "Half             Score   2   Players 1          "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatTopLine(c.entry), c.line);
  }
  EXPECT_EQ(FormatTopLine({}).size(), 48u);
}

TEST_F(TopTenTest, FirstWinWithoutAFile) {
  const std::string name = Box("Anna", 3, 40);
  EXPECT_EQ(name, "Anna");
  EXPECT_EQ(title, "[ TOBERICK TOP TEN SCOREBOX ]");
  EXPECT_EQ(table.TopFile, "TOBERICK.TOP");
  // The 29 letters of the heading leave 25 of the 54 inner cells for the border; the odd one goes
  // to the left, 13 against 12.
  EXPECT_EQ(Cells(4, 4, 56), "\xC9" + std::string(13, '\xCD') + "[ TOBERICK TOP TEN SCOREBOX ]" +
                                 std::string(12, '\xCD') + "\xBB");
  // The rows still show the table as it was before this win; the new line appears only in row 18.
  for (int row = 6; row <= 15; ++row) EXPECT_EQ(Cells(row, 8, 48), kEmptyShown) << row;
  EXPECT_EQ(Cells(5, 4, 58), "\xBA" + std::string(54, ' ') + "\xBA\xB2\xB2");
  EXPECT_EQ(Cells(20, 4, 58), "\xC8" + std::string(54, '\xCD') + "\xBC\xB2\xB2");
  // The shadow is moved two columns right of the frame: columns 6 to 61 under a frame at 4 to 59,
  // which matches the two extra cells beside rows 5 and 20.
  EXPECT_EQ(Cells(21, 6, 56), std::string(56, '\xB2'));
  EXPECT_TRUE(Printed("Best current score:      0"));
  EXPECT_EQ(Cells(17, 8, 32), "  YOU ARE ALSO IN THE TOP TEN!  ");
  EXPECT_EQ(Alerts(), 1);  // even with the game's sound off
  EXPECT_EQ(Cells(18, 8, 48), "Anna             Score  40   Players 3   15JUN90");
  EXPECT_FALSE(Printed("Please enter your name: "));

  // The win takes the first line and nine empty ones fill the table up to ten.
  std::string expected = "\"Anna\",40,3,\"15JUN90\"\r\n";
  for (int i = 0; i < 9; ++i) expected += kEmptyLine;
  EXPECT_EQ(FileText(), expected);
  EXPECT_EQ(run_best, 40);
  EXPECT_EQ(table.TopError, 0);
}

TEST_F(TopTenTest, LowerSecondWinShowsTheLineButLeavesTheFile) {
  Box("Anna", 3, 40);
  const std::string after_first = FileText();
  f.hm.trace_lines.clear();
  f.seen_ = 0;
  // 30 would earn a place in the table but is below the run's best of 40, so the line is shown and
  // nothing is written.
  Box("Ben", 2, 30);
  EXPECT_EQ(Cells(17, 8, 32), "  YOU ARE ALSO IN THE TOP TEN!  ");
  EXPECT_TRUE(Printed("Best current score:     40"));
  EXPECT_EQ(Cells(6, 8, 48), "Anna             Score  40   Players 3   15JUN90");
  EXPECT_EQ(FileText(), after_first);
  EXPECT_FALSE(f.hm.TraceContains("file written"));
  EXPECT_EQ(run_best, 40);
}

TEST_F(TopTenTest, ScoreEqualToTheTenthChangesNothing) {
  const std::string file = TableWithScores({100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
  WriteFile(file);
  // The tenth place has to be beaten, not equalled. The run's best still rises to 10, as it does
  // not depend on the table.
  Box("Cara", 2, 10);
  EXPECT_FALSE(Printed("  YOU ARE ALSO IN THE TOP TEN!  "));
  EXPECT_EQ(Alerts(), 0);
  EXPECT_EQ(FileText(), file);
  EXPECT_EQ(Cells(15, 8, 48), "P10              Score  10   Players 2   01JAN90");
  EXPECT_EQ(run_best, 10);
}

TEST_F(TopTenTest, EqualScoreGoesBelowTheOlderEntry) {
  WriteFile(TableWithScores({90, 80, 70, 60, 50, 40, 30, 20, 10, 5}));
  // The new 80 goes under the old one, everything from 70 down moves one place, and the 5 drops
  // out.
  Box("New", 4, 80);
  EXPECT_EQ(FileText(), TableWithScores({90, 80}) + "\"New\",80,4,\"15JUN90\"\r\n" +
                            TableWithScores({70, 60, 50, 40, 30, 20, 10}));
}

TEST_F(TopTenTest, CommaAndQuoteInANameAreReplaced) {
  // Commas and quotes separate the fields in the file, so they are swapped for other characters
  // before the name is stored, and the caller gets the changed name back.
  EXPECT_EQ(Box("SMITH, J", 1, 50), "SMITH\xAA J");
  EXPECT_EQ(Box("Bob \"B\"", 1, 60), "Bob 'B'");
  std::string expected = "\"Bob 'B'\",60,1,\"15JUN90\"\r\n\"SMITH\xAA J\",50,1,\"15JUN90\"\r\n";
  for (int i = 0; i < 8; ++i) expected += kEmptyLine;
  EXPECT_EQ(FileText(), expected);
  // Read back in a later box, the names are shown as stored.
  table.TopError = 0;
  // A score of 1 is below the run's best of 60, so this box only reads and shows the file.
  Box("Zed", 1, 1);
  EXPECT_EQ(Cells(6, 8, 15), "Bob 'B'        ");
  EXPECT_EQ(Cells(7, 8, 15), "SMITH\xAA J       ");
}

TEST_F(TopTenTest, TypedNameIsAskedForAndStored) {
  // The player types once the prompt is up (keys typed during the alert are discarded).
  KeyScript keys;
  keys.Type("SMITH, J").Char(13);
  f.hm.host.SetIdleHook([&](Machine& m) {
    if (Printed("Please enter your name: ")) keys.Feed(m);
  });
  title = "TOBERICK";
  std::string name;
  // Called directly, not through Box, so that the hook above feeds the keys and not a script set
  // by Box. The empty name is what makes it ask.
  TopTenBox(f.util, input, 0, table, title, name, 2, 40, run_best);
  EXPECT_EQ(name, "SMITH\xAA J");
  EXPECT_TRUE(Printed("Please enter your name: "));
  EXPECT_EQ(FileText().substr(0, 27), "\"SMITH\xAA J\",40,2,\"15JUN90\"\r\n");
  EXPECT_EQ(Cells(19, 8, 50), std::string(50, ' '));  // the prompt is cleared
}

TEST_F(TopTenTest, NameFieldIsFifteenCellsAfterThePrompt) {
  KeyScript keys;
  keys.Type("ABCDEFGHIJKLMNOPQR").Char(13);
  std::string field_seen;
  int field_colour = -1;
  f.hm.host.SetIdleHook([&](Machine& m) {
    if (!Printed("Please enter your name: ")) return;
    // Looked at once, before the first key is fed, while the field is still empty.
    if (field_seen.empty()) {
      field_seen = Cells(19, 8, 40);
      field_colour = m.screen().ColourAt(0, 19, 33);
    }
    keys.Feed(m);
  });
  title = "TOBERICK";
  std::string name;
  TopTenBox(f.util, input, 0, table, title, name, 1, 40, run_best);
  // The field sits right after the prompt; the last of its 15 cells takes every extra letter.
  EXPECT_EQ(field_seen.substr(0, 24), "Please enter your name: ");
  // The prompt takes 24 cells from column 8, so the field covers columns 32 to 46, which are
  // indexes 24 to 38. The 14 cells after the first are compared, and index 39 must be past its
  // end.
  EXPECT_EQ(field_seen.substr(25, 14), std::string(14, '\xB0'));
  EXPECT_EQ(field_seen.substr(39), " ");
  // Every text cell of the graphics screen has a black ground, so the field must not be black.
  EXPECT_EQ(field_colour, f.util.shared.SchemeFg[10]);
  EXPECT_NE(field_colour, 0);
  // The first 14 letters, A to N, fill their cells; O, P, Q and R then overwrite each other in the
  // fifteenth, and R remains.
  EXPECT_EQ(name, "ABCDEFGHIJKLMNR");
  EXPECT_EQ(table.entries[10].TopName, "ABCDEFGHIJKLMNR");
}

TEST_F(TopTenTest, LongNameIsCutOnScreenAndStoredWhole) {
  Box("ABCDEFGHIJKLMNOPQRST", 1, 40);
  EXPECT_EQ(Cells(18, 8, 17), "ABCDEFGHIJKLMNO  ");
  // 20 letters and two quotes make the 22 characters compared.
  EXPECT_EQ(FileText().substr(0, 22), "\"ABCDEFGHIJKLMNOPQRST\"");
}

TEST_F(TopTenTest, EmptyNameWithScoreZeroIsNotAskedAndEndsEmpty) {
  WriteFile(TableWithScores({100, 90, 80, 70, 60, 50, 40, 30, 20, 15}));
  Box("Anna", 1, 10);  // does not qualify: entry 0 keeps Anna
  f.hm.trace_lines.clear();
  Box("", 1, 0);
  EXPECT_FALSE(Printed("Please enter your name: "));
  // The name comes from entry 0, where the previous box left it, while score and date are those of
  // this win. The entry is emptied by the time the box ends.
  EXPECT_EQ(Cells(18, 8, 48), "Anna             Score   0   Players 1   15JUN90");
  EXPECT_EQ(table.entries[0].TopName, "");
}

TEST_F(TopTenTest, ShortOrDamagedFileKeepsEveryGoodLine) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<int> good;  // the scores of the lines that read, in order
  };
  // In each case fewer than ten lines can be read, which alone sets TopError. The good lines move
  // up to close the gaps left by bad ones, and 1E39 is refused because a float ends near 3.4E38.
  const Case cases[] = {
      {"empty file", "", {}},
      {"three lines", TableWithScores({90, 80, 70}), {90, 80, 70}},
      {"a line with a field missing",
       TableWithScores({90, 80}) + "\"X\",70,\"01JAN90\"\r\n" + TableWithScores({60}),
       {90, 80, 60}},
      {"a line with a field too many",
       TableWithScores({90}) + "\"X\",70,2,\"01JAN90\",5\r\n" + TableWithScores({60, 50}),
       {90, 60, 50}},
      {"a score that is not a number",
       TableWithScores({90}) + "\"X\",lots,2,\"01JAN90\"\r\n" + TableWithScores({40}),
       {90, 40}},
      {"an unclosed quote", "\"X,70,2,\"01JAN90\r\n", {}},
      {"LF line ends and an unquoted name", "P90,90,2,\"01JAN90\"\nP80,80,2,01JAN90\n", {90, 80}},
      // Read as every other file of the game is: a number in hex is no number.
      {"a score written in hex", TableWithScores({90}) + "\"X\",0x20,2,\"01JAN90\"\r\n", {90}},
      {"a score beyond single precision",
       TableWithScores({90, 80}) + "\"X\",1E39,2,\"\"\r\n",
       {90, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new table also clears TopError; left over from the case before, it would keep this file
    // from being read.
    TopTenTable fresh;
    table = fresh;
    run_best = 100;  // no write: the table shown is what was read
    // Filled with a recognisable entry, so the checks can tell places taken from the file from
    // places left alone.
    for (auto& e : table.entries)
      e = TopEntry{.TopName = "Kept", .TopScore = 1, .TopPlayers = 1, .TopDate = "KEPT"};
    WriteFile(c.file);
    Box("Anna", 1, 5);
    EXPECT_NE(table.TopError, 0);
    for (std::size_t line = 0; line < 10; ++line) {
      const TopEntry& e = table.entries[10 - line];
      if (line < c.good.size()) {
        EXPECT_EQ(e.TopName, "P" + std::to_string(c.good[line])) << line;
        EXPECT_EQ(e.TopScore, c.good[line]) << line;
        EXPECT_EQ(e.TopDate, "01JAN90") << line;
      } else {
        EXPECT_EQ(e.TopName, "Kept") << line;
        EXPECT_EQ(e.TopDate, "KEPT") << line;
      }
    }
    EXPECT_EQ(FileText(), c.file);
  }
}

TEST_F(TopTenTest, AfterAFailedReadTheTableInMemoryIsShownAndTheWriteMergesTheFile) {
  WriteFile(TableWithScores({90, 80}));
  // Higher than the scores of the next two boxes, so neither of them saves and the failed read
  // stays in force.
  run_best = 100;
  Box("Anna", 1, 5);
  EXPECT_NE(table.TopError, 0);
  // Meanwhile another game (or the family) puts a whole table in place.
  const std::string other = TableWithScores({99, 98, 97, 96, 95, 94, 93, 92, 91, 40});
  WriteFile(other);
  Box("Anna", 1, 5);
  EXPECT_EQ(table.entries[10].TopScore, 90);  // not re-read for the box
  // Lets the next score count as the best of the run, so that it is saved.
  run_best = 0;
  Box("Ben", 1, 50);  // qualifies against the table in memory; the write reads the file again
  EXPECT_EQ(table.TopError, 0);
  // The file's own last line, P40, is beaten by 50 and gives way to it; the older 90 and 80 in
  // memory are not carried over.
  EXPECT_EQ(FileText(), other.substr(0, other.rfind("\"P40")) + "\"Ben\",50,1,\"15JUN90\"\r\n");
  EXPECT_EQ(table.entries[10].TopName, "P99");
  Box("Cid", 1, 1);  // reads the file again
  EXPECT_EQ(table.entries[1].TopName, "Ben");
}

TEST_F(TopTenTest, AFailedWriteKeepsTheOldTable) {
  const std::string file = TableWithScores({100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
  WriteFile(file);
  // Something in the way of the temporary file: the new table cannot be written.
  fs::create_directory(folder.path() / "TOBERICK.TOP.new");
  Box("Anna", 1, 95);
  EXPECT_NE(table.TopError, 0);
  EXPECT_EQ(FileText(), file);
  // The run goes on as if the score had been saved: the best rises and the table in memory takes
  // the new line, while the file keeps the old one.
  EXPECT_EQ(run_best, 95);
  EXPECT_EQ(table.entries[10].TopScore, 100);
  EXPECT_EQ(table.entries[9].TopName, "Anna");
}

// The files beside the table whose names say they hold a table kept aside.
std::vector<fs::path> KeptAside(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    // The dash in the prefix leaves out TOBERICK.TOP itself, and rfind from position 0 is a test
    // for the start of the name.
    if (name.rfind("TOBERICK-", 0) == 0 && e.path().extension() == ".TOP") out.push_back(e.path());
  }
  // A directory is listed in no set order, so the paths are sorted to give a repeatable result.
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(TopTenTest, ATableNotReadWholeIsKeptAsideAndSaidOnce) {
  struct Case {
    const char* name;
    std::string file;
    std::string kept_lines;  // what the new table keeps of it
  };
  // In the last case ten lines are good but a further one is not, so the file still counts as
  // damaged. The new score of 7 then pushes out the 5, which is why only nine of its lines are
  // expected.
  const Case cases[] = {
      {"three good lines", TableWithScores({90, 80, 70}), TableWithScores({90, 80, 70})},
      {"a broken line", TableWithScores({90}) + "garbage\r\n", TableWithScores({90})},
      {"good lines after a bad one", TableWithScores({90}) + "9x0\r\n" + TableWithScores({80, 70}),
       TableWithScores({90, 80, 70})},
      {"ten good lines and more",
       TableWithScores({90, 80, 70, 60, 50, 40, 30, 20, 10, 5}) + "x\r\n",
       TableWithScores({90, 80, 70, 60, 50, 40, 30, 20, 10})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must find exactly one kept file, so those of the case before are removed first.
    for (const fs::path& p : KeptAside(folder.path())) fs::remove(p);
    table = TopTenTable{};
    run_best = 0;
    f.hm.trace_lines.clear();
    f.seen_ = 0;
    WriteFile(c.file);
    Box("New", 1, 7);
    const std::vector<fs::path> kept = KeptAside(folder.path());
    ASSERT_EQ(kept.size(), 1u);
    std::ifstream in(kept[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.file);
    EXPECT_EQ(FileText().substr(0, c.kept_lines.size()), c.kept_lines);
    EXPECT_NE(FileText().find("\"New\",7,1,"), std::string::npos);
    EXPECT_TRUE(Flashed("< Old scores unreadable: kept as " + kept[0].filename().string() + " >"));
    EXPECT_EQ(table.TopError, 0);
  }
  // The table now in place is whole: the next save keeps nothing aside and says nothing.
  f.hm.trace_lines.clear();
  run_best = 0;
  Box("Next", 1, 95);
  EXPECT_EQ(KeptAside(folder.path()).size(), 1u);
  EXPECT_FALSE(f.hm.TraceContains("Old scores unreadable"));
}

TEST_F(TopTenTest, ASecondDamagedTableIsKeptBesideTheFirst) {
  WriteFile("damaged one");
  Box("A", 1, 10);
  WriteFile("damaged two");
  // Makes the next box read the damaged file again instead of relying on the table in memory.
  table.TopError = 0;
  run_best = 0;
  Box("B", 1, 20);
  const std::vector<fs::path> kept = KeptAside(folder.path());
  ASSERT_EQ(kept.size(), 2u);  // same minute: the second gets a "-2"
  EXPECT_EQ(FileText().substr(0, 18), "\"B\",20,1,\"15JUN90\"");
}

TEST_F(TopTenTest, AFailedSaveIsSaidOnceAndTheOldTableStays) {
  const std::string file = TableWithScores({100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
  WriteFile(file);
  fs::create_directory(folder.path() / "TOBERICK.TOP.new");
  Box("Anna", 1, 95);
  EXPECT_TRUE(Flashed("< TOBERICK.TOP cannot be written here: it keeps the old scores >"));
  f.hm.trace_lines.clear();
  // 96 beats the run's best of 95, so the silence does not come from the rule that lower scores
  // are not saved.
  Box("Ben", 1, 96);
  EXPECT_FALSE(f.hm.TraceContains("cannot be written"));
  EXPECT_EQ(FileText(), file);
  EXPECT_TRUE(KeptAside(folder.path()).empty());
}

TEST_F(TopTenTest, AnotherGameSavingIsSaidAndWaitedFor) {
  const Files files(folder.path());
  table.TopLockWait = 0.2;
  {
    // The other game ends its save while this one waits: the entry goes in after the wait.
    std::thread other([&] {
      const FolderLock lock(files);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Box("Anna", 1, 40);
    other.join();
  }
  EXPECT_TRUE(Flashed("< Another game is saving the scores: please wait >"));
  EXPECT_EQ(table.TopError, 0);
  EXPECT_EQ(FileText().substr(0, 6), "\"Anna\"");

  // One that holds the lock and does nothing more: given up once nothing has changed for a
  // while, said so, the file as it was.
  table.TopLockWait = 0.02;
  table.TopStuckAfter = 0.3;
  const std::string before = FileText();
  {
    FolderLock held(files);
    run_best = 0;
    Box("Ben", 1, 50);
  }
  EXPECT_TRUE(
      Flashed("< Another game stopped while saving TOBERICK.TOP: this score was not saved >"));
  EXPECT_FALSE(Flashed("< TOBERICK.TOP cannot be written here: it keeps the old scores >"));
  EXPECT_EQ(FileText(), before);
  EXPECT_EQ(table.entries[10].TopName, "Ben");  // the run goes on with it
}

// Games saving one after another on a slow disk hold the lock far longer than one save takes:
// while their saves go on, this one waits its turn, up to its limit.
TEST_F(TopTenTest, SavesThatGoOnAreWaitedForUpToTheLimit) {
  const Files files(folder.path());
  table.TopLockWait = 0.02;
  table.TopStuckAfter = 0.3;
  // The others' temporary file changes every 50 ms, for run_for, under the lock.
  auto others_saving = [&](double run_for) {
    return std::thread([&files, this, run_for] {
      const FolderLock lock(files);
      const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(run_for);
      for (int n = 0; std::chrono::steady_clock::now() < until; ++n) {
        std::ofstream(folder.path() / "TOBERICK.TOP.new")
            << std::string(std::size_t(n % 7 + 1), 'x');
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      fs::remove(folder.path() / "TOBERICK.TOP.new");
    });
  };
  {
    std::thread others = others_saving(1.0);  // longer than the stuck time, shorter than the limit
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Box("Anna", 1, 40);
    others.join();
  }
  EXPECT_EQ(table.TopError, 0);
  EXPECT_EQ(FileText().substr(0, 6), "\"Anna\"");

  table.TopWaitLimit = 0.6;
  const std::string before = FileText();
  {
    std::thread others = others_saving(1.5);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    run_best = 0;
    Box("Ben", 1, 50);
    others.join();
  }
  EXPECT_TRUE(
      Flashed("< Other games were saving TOBERICK.TOP for 1 s: this score was not saved >"));
  EXPECT_EQ(FileText(), before);
}

TEST_F(TopTenTest, ALinkedTableIsNeitherFollowedNorReplaced) {
  TempFolder elsewhere;
  const fs::path target = elsewhere.path() / "scores";
  const std::string theirs = TableWithScores({90, 80, 70, 60, 50, 40, 30, 20, 10, 5});
  // A good table behind the link: if it were followed, these scores would show up in memory.
  std::ofstream(target, std::ios::binary) << theirs;
  fs::create_symlink(target, File());
  Box("Anna", 1, 95);
  EXPECT_TRUE(
      Flashed("< TOBERICK.TOP is not a plain file: it is left as it is, scores not saved >"));
  EXPECT_TRUE(fs::is_symlink(File()));
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), theirs);
  EXPECT_EQ(table.entries[10].TopName, "Anna");
  EXPECT_EQ(table.entries[9].TopName, "");  // nothing was read through the link
}

TEST_F(TopTenTest, TheTableLivesInTheFolderGiven) {
  TempFolder scores;
  // TopFolder takes the place of the machine's folder, which is where File() looks.
  table.TopFolder = scores.path();
  Box("Anna", 1, 40);
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_TRUE(fs::exists(scores.path() / "TOBERICK.TOP"));
}

}  // namespace
}  // namespace tob::game
