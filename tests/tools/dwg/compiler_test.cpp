// The drawing compiler: statements to records, the file layout, and refusals with file:line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "artplot/drawing_library.h"
#include "drawing_source.h"
#include "drawing_writer.h"

namespace tob::dwgc {
namespace {

using artplot::Record;

// Drops the header and keeps the record list. "t.art" is the file name that refusals must quote,
// and "t" stands in for a title.
std::vector<Record> Compile(const std::string& text) {
  return CompileSource(text, "t.art", "t").records;
}

// Each case gives a source and its full record list, so an extra or missing record fails as surely
// as a wrong number.
TEST(CompileSource, StatementsBecomeTheirRecords) {
  // Colours use two ranges: 0 to 9 count down from -48, so colour 9 is -57, while 10 to 15 count
  // down from -55, so colour 10 is -65. Shorthands expand into plain records: disc is a point
  // followed by a dot, paint a point followed by a fill. Both line and poly put the pen record
  // after the first point and again after the last, with no pen record between the later points.
  const struct {
    const char* source;
    std::vector<Record> records;
  } cases[] = {
      {"at 10 20", {{10, 20}}},
      {"nop", {{-1, 0}}},
      {"dot 5", {{-13, 5}}},
      {"pen 3", {{-32, 3}}},
      {"colour 0\ncolour 9\ncolour 10\ncolour 15", {{-48, 0}, {-57, 0}, {-65, 0}, {-70, 0}}},
      {"connect 2\njoin 2", {{-60, 2}, {-62, 2}}},
      {"circles 3 20 46 60", {{-73, 3}, {20, 0}, {46, 60}}},
      {"pick 7", {{-77, 7}}},
      {"fill 12 7", {{-80, 0}, {12, 7}}},
      {"boxes 4\nboxwidth 9\nboxheight 8", {{-82, 4}, {-247, 9}, {-248, 8}}},
      {"shape 1\ndensity -50\nsetting 3\npause 15",
       {{-249, 1}, {-250, -50}, {-285, 3}, {-290, 15}}},
      {"tile 2 7", {{-280, 0}, {2, 7}}},
      {"raw -999 -5", {{-999, -5}}},
      {"line 2 1 2 3 4", {{1, 2}, {-32, 2}, {3, 4}, {-32, 2}}},
      {"poly 1 0 0 5 0 5 5", {{0, 0}, {-32, 1}, {5, 0}, {5, 5}, {-32, 1}}},
      {"paint 50 60 9 7", {{50, 60}, {-80, 0}, {9, 7}}},
      {"disc 5 6 9", {{5, 6}, {-13, 9}}},
      {"  # only a comment\n\nat 1 2   # trailing comment\n", {{1, 2}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Compile(c.source), c.records) << c.source;
}

TEST(CompileSource, HeaderStatementsFillTheHeader) {
  // The comma stays in the title, while the spaces and the comment after Ghost must not become
  // part of the name.
  SourceEntry e = CompileSource(
      "title The board, with a comma\nsound 0.5\nbox 12 8\nnote drawn by hand\nname Ghost  # 13\n"
      "at 1 1\n",
      "b.art", "fallback");
  EXPECT_EQ(e.header.title, "The board, with a comma");
  EXPECT_FLOAT_EQ(e.header.sound, 0.5f);
  EXPECT_EQ(e.header.box_width, 12);
  EXPECT_EQ(e.header.box_height, 8);
  EXPECT_EQ(e.header.note, "drawn by hand");
  EXPECT_EQ(e.header.name, "Ghost");
  // Only "at" makes a record; the five header statements before it must not be counted.
  EXPECT_EQ(e.header.count, 1);
  EXPECT_EQ(CompileSource("at 1 1", "b.art", "fallback").header.title, "fallback");
}

// Covers too few and too many numbers, values out of range (40000 does not fit an int16_t), wrong
// types, half a coordinate pair, a quote inside a name, and a header statement given twice.
TEST(CompileSource, BadStatementsAreRefusedWithFileAndLine) {
  const char* bad[] = {
      "frobnicate 1",        "at 1",         "at 1 2 3",      "at -1 5",
      "at 1 40000",          "colour 16",    "colour x",      "pen 1.5",
      "poly 1 0 0",          "poly 1 0 0 5", "circles 1 2 3", "title",
      "name a \"quoted\" b", "sound loud",   "box 1",         "title a\ntitle b",
  };
  for (const char* source : bad) {
    try {
      Compile(std::string("at 0 0\n") + source);
      // A non-fatal failure, so the sources after an accepted one are still tried.
      ADD_FAILURE() << source << ": accepted";
    } catch (const SourceError& e) {
      // The fault is on the source's last line, after the good first one.
      const std::string at =
          "t.art:" + std::to_string(2 + std::count(source, source + std::strlen(source), '\n')) +
          ": ";
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      // "at 1" has no newline and must report "t.art:2: "; "title a\ntitle b" has one and must
      // report "t.art:3: ".
      EXPECT_EQ(std::string(e.what()).rfind(at, 0), 0u) << e.what();
    }
  }
}

// Builds an entry without the compiler, so the layout tests do not depend on parsing. Record i is
// (i, 1), which makes the order visible in the output, and the header count agrees with the list.
SourceEntry Entry(int records, const std::string& name = "", const std::string& title = "T") {
  SourceEntry e;
  e.header.title = title;
  e.header.sound = 2;
  e.header.box_width = 3;
  e.header.box_height = 4;
  e.header.note = "n";
  e.header.name = name;
  for (int i = 0; i < records; ++i) e.records.push_back(Record{static_cast<int16_t>(i), 1});
  e.header.count = static_cast<int16_t>(records);
  return e;
}

// The title is quoted when it holds a comma and bare otherwise, but note and name are quoted even
// when empty. The closing -30,-30 pair is not part of the count: three records still write 3.
TEST(FormatDrawingFile, WritesTheGamesLayout) {
  EXPECT_EQ(FormatDrawingFile({Entry(0, "Ghost", "A, B")}),
            "\"A, B\"\r\n0,2,3,4,\"n\",\"Ghost\"\r\n-30,-30,<END>\r\n");
  EXPECT_EQ(FormatDrawingFile({Entry(3)}),
            "T\r\n3,2,3,4,\"n\",\"\"\r\n0,1,1,1,2,1,-30,-30,<END>\r\n");
  // A line holds ten records. Ten fill it exactly, so the end mark moves to a line of its own;
  // with eleven, the last record shares its line with the end mark.
  const std::string ten = FormatDrawingFile({Entry(10)});
  EXPECT_EQ(ten,
            "T\r\n10,2,3,4,\"n\",\"\"\r\n0,1,1,1,2,1,3,1,4,1,5,1,6,1,7,1,8,1,9,1\r\n"
            "-30,-30,<END>\r\n");
  const std::string eleven = FormatDrawingFile({Entry(11)});
  EXPECT_NE(eleven.find("9,1\r\n10,1,-30,-30,<END>\r\n"), std::string::npos) << eleven;
  // A fraction loses its leading zero, but zero itself keeps its digit.
  EXPECT_EQ(FormatReal(0.5f), ".5");
  EXPECT_EQ(FormatReal(-1.25f), "-1.25");
  EXPECT_EQ(FormatReal(0), "0");
}

class ArtFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the test's name, so tests of this fixture running side by side do not
    // share files.
    dir_ = std::filesystem::temp_directory_path() /
           ("dwgc-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, since TearDown would not have run
    // then.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it. Binary mode keeps the \r\n of a formatted drawing file as it is.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // A board of n point records, three one-record overlays and a ghost.
  void Folder(int board_records, int overlay_records = 1) {
    // Every file is written anew, order.txt included, so a test may call this repeatedly to get
    // back to a valid folder. overlay_records changes only two.art.
    std::string board = "title Board\nsound 2\nbox 5 6\n";
    for (int i = 0; i < board_records; ++i) board += "at " + std::to_string(i) + " 1\n";
    Write("board.art", board);
    std::string overlay;
    for (int i = 0; i < overlay_records; ++i) overlay += "nop\n";
    Write("two.art", overlay);
    Write("three.art", "at 2 2\n");
    Write("four.art", "at 3 3\n");
    Write("ghost.art", "name Ghost\nbox 7 8\nat 4 4\n");
    Write("order.txt", "# entries\nboard.art\ntwo.art\nthree.art\nfour.art\nghost.art\n");
  }
  std::filesystem::path dir_;
};

TEST_F(ArtFolderTest, CompiledFileReadsBackAsTheGameReadsIt) {
  // 23 records take three lines of the file, so reading must carry on across line ends.
  Folder(23);
  Write("out.DWG", FormatDrawingFile(CompileArtFolder(dir_)));
  Files files(dir_);
  FieldReader reader(files, "out.DWG");
  artplot::DrawingDefaults defaults;
  auto entries = artplot::ReadWholeDrawingFile(reader, defaults);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].header.count, 23);
  // Loaded records count from 1: the 23rd, written as "at 22 1", is at index 23.
  EXPECT_EQ(entries[0].records[23], (Record{22, 1}));
  EXPECT_EQ(entries[1].header.title, "two") << "a source without a title is named after its file";
  // Ghost is the fifth entry and the first picture, yet its slot is 13, so the slot does not
  // follow from the place in the file.
  EXPECT_EQ(entries[4].slot, 13);
  // The 7 comes from the ghost's "box 7 8", not from the board's "box 5 6".
  EXPECT_EQ(defaults.DefaultBoxWidth, 7);
}

TEST_F(ArtFolderTest, EntriesOverTheirCapacityOrAMissingSourceAreRefused) {
  // Both limits are met exactly here, 1000 records for the board and 50 for the second entry; the
  // calls below go one over, each for one entry alone.
  Folder(1000, 50);
  EXPECT_NO_THROW(CompileArtFolder(dir_));
  Folder(1001);
  EXPECT_THROW(CompileArtFolder(dir_), SourceError);
  Folder(1, 51);
  EXPECT_THROW(CompileArtFolder(dir_), SourceError);
  Folder(1);
  // Still five entries, so only the missing file can be the reason for the refusal.
  Write("order.txt", "board.art\ntwo.art\nthree.art\nfour.art\nmissing.art\n");
  EXPECT_THROW(CompileArtFolder(dir_), SourceError);
  Write("order.txt", "board.art\ntwo.art\nthree.art\nfour.art\n");
  EXPECT_THROW(CompileArtFolder(dir_), SourceError) << "the game needs at least one picture";
}

}  // namespace
}  // namespace tob::dwgc
