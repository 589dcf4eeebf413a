// Reading drawing entries: layout, counts, end marker, picture slots and bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "artplot/drawing_file.h"
#include "artplot/drawing_library.h"
#include "temp_folder.h"

namespace tob::artplot {
namespace {

// One entry in the file's own layout: ten records a line, end marker after the last record.
std::string Entry(const std::string& title, const std::vector<Record>& records,
                  const std::string& name = "", int box_w = 3, int box_h = 4) {
  // The count comes from the vector, so it agrees with the records written; tests of wrong counts
  // spell out their text by hand.
  std::string out = title + "\r\n" + std::to_string(records.size()) + ",2," +
                    std::to_string(box_w) + "," + std::to_string(box_h) + ",\"note\",\"" + name +
                    "\"\r\n";
  for (std::size_t i = 0; i < records.size(); ++i) {
    out += std::to_string(records[i].x) + "," + std::to_string(records[i].y);
    // With 23 records the line breaks after the 10th and 20th, and the end marker shares the last
    // line; with exactly 10 it starts a line of its own.
    out += (i + 1) % 10 == 0 ? "\r\n" : ",";
  }
  return out + "-30,-30,<END>\r\n";
}

// Record i is (i, -i), counted from 1 like the slots of a RecordArray, so a shifted or skipped
// record shows up in a comparison.
std::vector<Record> Ramp(int n) {
  std::vector<Record> r;
  for (int i = 1; i <= n; ++i)
    r.push_back(Record{static_cast<int16_t>(i), static_cast<int16_t>(-i)});
  return r;
}

class DrawingFileTest : public ::testing::Test {
 protected:
  // Each call overwrites T.DWG and replaces the reader, so a reference from an earlier call is
  // dead afterwards.
  FieldReader& Open(const std::string& content) {
    // Binary mode keeps \r\n and Ctrl+Z as given, and the temporary stream closes at the end of
    // the statement, before the reader opens the file.
    std::ofstream(dir_ / "T.DWG", std::ios::binary) << content;
    files_ = std::make_unique<Files>(dir_);
    reader_ = std::make_unique<FieldReader>(*files_, "T.DWG");
    return *reader_;
  }

  test::TempFolder folder_{"artplot-read"};
  const std::filesystem::path dir_ = folder_.path();
  // Declared before reader_, which is built on it, so the fixture destroys the reader first.
  std::unique_ptr<Files> files_;
  std::unique_ptr<FieldReader> reader_;
};

TEST_F(DrawingFileTest, ReadsHeaderAndRecordsWhateverTheLineLayout) {
  const std::vector<Record> records = Ramp(23);
  // The same entry with every field on its own line: commas and line ends must separate fields
  // alike, while the comma inside the quotes belongs to the name.
  std::string one_per_line = "Title\r\n23\r\n2\r\n3\r\n4\r\n\"note\"\r\n\"Name, with comma\"\r\n";
  for (const Record& r : records)
    one_per_line += std::to_string(r.x) + "," + std::to_string(r.y) + "\r\n";
  one_per_line += "-30\r\n-30\r\n<END>\r\n";
  const std::string layouts[] = {Entry("Title", records, "Name, with comma"), one_per_line};
  for (const std::string& text : layouts) {
    // The 7,7 filler reveals stray writes: after 23 records, slots 0 and 24 must still hold it.
    RecordArray dest(101, Record{7, 7});
    EntryHeader header;
    DrawingDefaults defaults;
    ReadDrawingEntry(Open(text), dest, 100, header, defaults);
    EXPECT_EQ(header.title, "Title");
    EXPECT_EQ(header.count, 23);
    EXPECT_FLOAT_EQ(header.sound, 2);
    EXPECT_EQ(header.name, "Name, with comma");
    EXPECT_EQ(defaults.DefaultBoxWidth, 3);
    EXPECT_EQ(defaults.DefaultBoxHeight, 4);
    EXPECT_EQ(dest[0], (Record{7, 7})) << "record 0 is never read from the file";
    EXPECT_EQ(std::vector<Record>(dest.begin() + 1, dest.begin() + 24), records);
    EXPECT_EQ(dest[24], (Record{7, 7}));
    // The end marker has to be consumed as well, or the next entry would start in the middle of
    // it.
    EXPECT_TRUE(reader_->AtEnd());
  }
}

TEST_F(DrawingFileTest, CountZeroReadsOnlyTitleHeaderAndEndMarker) {
  // Two entries in one file: the second title reads correctly only if the empty entry used up
  // exactly its own fields.
  FieldReader& file = Open(Entry("Empty", {}) + Entry("Next", Ramp(1)));
  RecordArray dest(1);
  EntryHeader header;
  DrawingDefaults defaults;
  ReadDrawingEntry(file, dest, 50, header, defaults);
  EXPECT_EQ(header.count, 0);
  EXPECT_EQ(dest.size(), 1u);
  ReadDrawingEntry(file, dest, 50, header, defaults);
  EXPECT_EQ(header.title, "Next");
  // The array began with record 0 alone, so reading must have grown it to hold record 1.
  EXPECT_EQ(dest[1], (Record{1, -1}));
}

TEST_F(DrawingFileTest, ExactCapacityFitsAndOneMoreFails) {
  RecordArray dest;
  EntryHeader header;
  DrawingDefaults defaults;
  ReadDrawingEntry(Open(Entry("Full", Ramp(50))), dest, 50, header, defaults);
  // 50 records plus the unused record 0.
  EXPECT_EQ(dest.size(), 51u);
  try {
    ReadDrawingEntry(Open(Entry("Over", Ramp(51))), dest, 50, header, defaults);
    FAIL() << "51 records fit in 50";
  } catch (const MachineError& e) {
    EXPECT_EQ(e.code(), kCountOutOfRange);
  }
}

// Every bad file ends in a MachineError above 10 (the game's "not found or corrupt").
TEST_F(DrawingFileTest, BadEntriesFailWithADataError) {
  // The head promises two records, so four numbers and then the marker must follow; the cases
  // built on it each break one thing after it.
  const std::string good_head = "T\r\n2,2,3,4,\"\",\"\"\r\n";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"lower-case end marker", good_head + "1,2,3,4,-30,-30,<end>\r\n"},
      {"end marker missing", good_head + "1,2,3,4\r\n"},
      {"records cut short", good_head + "1,2,3\r\n"},
      {"header cut short", "T\r\n2,2,3\r\n"},
      {"title only", "T\r\n"},
      {"empty file", ""},
      {"negative count", "T\r\n-1,2,3,4,\"\",\"\"\r\n-30,-30,<END>\r\n"},
      {"count above capacity", "T\r\n1001,2,3,4,\"\",\"\"\r\n"},
      {"count beyond 16 bits", "T\r\n99999,2,3,4,\"\",\"\"\r\n"},
      {"non-numeric count", "T\r\nmany,2,3,4,\"\",\"\"\r\n-30,-30,<END>\r\n"},
      {"non-numeric record", good_head + "1,2,x,4,-30,-30,<END>\r\n"},
      {"record beyond 16 bits", good_head + "1,2,3,40000,-30,-30,<END>\r\n"},
      {"end marker word elsewhere", good_head + "1,2,3,4,-30,<END>,-30\r\n"},
      {"Ctrl+Z ends the file early", good_head + "1,2\x1a,3,4,-30,-30,<END>\r\n"},
  };
  for (const Case& c : cases) {
    // Capacity 1000 plus record 0, which makes a count of 1001 the first one too many.
    RecordArray dest(1001);
    EntryHeader header;
    DrawingDefaults defaults;
    try {
      ReadDrawingEntry(Open(c.text), dest, 1000, header, defaults);
      ADD_FAILURE() << c.what << ": read without error";
    } catch (const MachineError& e) {
      EXPECT_GT(e.code(), 10) << c.what;
    }
  }
}

TEST_F(DrawingFileTest, GarbageBytesNeverReadAsAFile) {
  // A fixed seed makes every run produce the same garbage; the unsigned arithmetic wraps at 32
  // bits by definition. The first length is 12345 % 400 = 345.
  uint32_t state = 12345;
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const int length = static_cast<int>(state % 400);
    for (int i = 0; i < length; ++i) {
      state = state * 1664525u + 1013904223u;
      // The top byte is used because the low bits of a generator of this kind repeat after short
      // periods.
      text.push_back(static_cast<char>(state >> 24));
    }
    // Half of the rounds start like a real file, so the garbage reaches the records.
    if (round % 2 == 0) text.insert(0, "T\r\n5,2,3,4,\"\",\"\"\r\n");
    DrawingDefaults defaults;
    EXPECT_THROW(ReadWholeDrawingFile(Open(text), defaults), MachineError) << "round " << round;
  }
}

// Slot 0 means no match. "Lucky Hors" is exactly ten characters, so any longer name starting with
// it gets slot 11. A shorter key such as "Ghost" must be the whole name, and "Four Leaf" fails for
// want of the space that is its tenth character.
TEST(PictureSlotForName, ComparesTheFirstTenCharactersExactly) {
  const struct {
    const char* name;
    int slot;
  } cases[] = {
      {"Broken Red Wagon", 1},
      {"Umbrella Day", 2},
      {"Broken Swing", 3},
      {"Too cold outside", 4},
      {"Mud Puddle", 5},
      {"Skunk Blocks the way", 6},
      {"Toberick's Castle", 7},
      {"Four Leaf Clover", 8},
      {"Lucky Rabbit foot", 9},
      {"RainBow", 10},
      {"Lucky Hors", 11},
      {"Lucky Horse shoe, any tail", 11},
      {"Lucky Penny", 12},
      {"Ghost", 13},
      {"Ghosts", 0},
      {"RainBows", 0},
      {"Rainbow", 0},
      {"Four Leaf", 0},
      {"broken red wagon", 0},
      {"Gho", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureSlotForName(c.name), c.slot) << c.name;
}

// The four entries that come before the pictures in a whole file, each with a different record
// count.
std::string FourEntries() {
  return Entry("Board", Ramp(12), "", 1, 1) + Entry("Two", Ramp(2)) + Entry("Three", Ramp(3)) +
         Entry("Four", Ramp(4));
}

TEST_F(DrawingFileTest, PicturesGoToTheirSlotsAndUnmatchedNamesFollowTheLastMatch) {
  FieldReader& file =
      Open(Entry("Nameless first", Ramp(2), "Nobody") + Entry("Ghost", Ramp(3), "Ghost") +
           Entry("Stray", Ramp(4), "Ghostly") + Entry("Penny", Ramp(5), "Lucky Penny", 9, 8));
  PictureLibrary pictures;
  DrawingDefaults defaults;
  std::vector<int> slots;
  // The callback records the slot of each entry in file order. "Nobody" gets 0 as nothing has
  // matched yet; "Ghostly" matches nothing and stays at 13, the slot of "Ghost" before it.
  ReadSurprisePictures(file, pictures, defaults,
                       [&](const EntryHeader&, int slot) { slots.push_back(slot); });
  EXPECT_EQ(slots, (std::vector<int>{0, 13, 13, 12}));
  // Record 0 of a stored picture holds its record count as x, so 2 here identifies the two-record
  // entry.
  EXPECT_EQ(pictures[0][0], (Record{2, 0}));
  EXPECT_EQ(pictures[13][0], (Record{4, 0})) << "the stray picture replaced the ghost";
  EXPECT_EQ(pictures[13][4], (Record{4, -4}));
  EXPECT_EQ(pictures[12][0], (Record{5, 0}));
  // The array keeps its full size although this picture has only five records; the count in record
  // 0 tells how many are valid.
  EXPECT_EQ(pictures[12].size(), static_cast<std::size_t>(kPictureCapacity) + 1);
  EXPECT_EQ(defaults.DefaultBoxWidth, 9);
  EXPECT_EQ(defaults.DefaultBoxHeight, 8);
}

TEST_F(DrawingFileTest, WholeFileTakesTheBoxSizeOfItsLastEntry) {
  DrawingDefaults defaults;
  auto entries =
      ReadWholeDrawingFile(Open(FourEntries() + Entry("G", Ramp(1), "Ghost", 11, 12)), defaults);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[4].slot, 13);
  // The board's 12 records plus record 0.
  EXPECT_EQ(entries[0].records.size(), 13u);
  EXPECT_EQ(defaults.DefaultBoxWidth, 11);
  EXPECT_EQ(defaults.DefaultBoxHeight, 12);
}

TEST_F(DrawingFileTest, WholeFileFailsWhenNoPictureFollowsEntryFourOrAnEntryIsTooBig) {
  DrawingDefaults defaults;
  try {
    // Reading goes on to a fifth entry without checking for the end first, so a file of just four
    // fails with the past-end error.
    ReadWholeDrawingFile(Open(FourEntries()), defaults);
    FAIL() << "a file without pictures was accepted";
  } catch (const MachineError& e) {
    EXPECT_EQ(e.code(), kInputPastEnd);
  }
  // Entry 2 holds 50 records, entries 3 and 4 hold 200.
  const std::string too_big[] = {
      Entry("B", Ramp(1)) + Entry("Two", Ramp(51)) + Entry("3", Ramp(1)) + Entry("4", Ramp(1)),
      Entry("B", Ramp(1)) + Entry("Two", Ramp(1)) + Entry("3", Ramp(1)) + Entry("4", Ramp(201)),
      FourEntries() + Entry("G", Ramp(501), "Ghost"),
  };
  for (const std::string& text : too_big) {
    try {
      // The picture appended to each text rules out the past-end error, so the failure must come
      // from the oversized entry: 51 over 50, 201 over 200, or a picture of 501.
      ReadWholeDrawingFile(Open(text + Entry("G", Ramp(1), "Ghost")), defaults);
      ADD_FAILURE() << "an entry over its capacity was accepted";
    } catch (const MachineError& e) {
      EXPECT_EQ(e.code(), kCountOutOfRange);
    }
  }
}

}  // namespace
}  // namespace tob::artplot
