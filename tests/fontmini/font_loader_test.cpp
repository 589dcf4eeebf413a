/*
 * Builds small font files in memory, writes them to a folder and loads them through a rig, then
 * checks the registry that results. The first load enters the file's fonts in slots, and a load
 * with a slot number above zero also copies that font's data into the glyph store, in blocks of
 * 100 bytes. The registry carries over between loads, so the order of loads within a test matters.
 * The later tests damage a good file through a map of its offsets and expect an error that names
 * the file and the reason.
 */
#include <gtest/gtest.h>

#include "font_fixture.h"

namespace tob::fontmini::testing {
namespace {

// Six characters, codes 65 to 70. The damage table further down relies on this range.
RasterFont FontOfHeight(int height) { return PatternFont(65, 70, height); }

// FONT resources of the given heights, with the given resource ids, after other types.
std::vector<uint8_t> FileWithTypes(const std::vector<int>& heights,
                                   const std::vector<uint16_t>& ids) {
  // The other types stand on both sides of the fonts. A reader that gave a slot to each resource
  // would count six here, not three, and would put the first font in the third slot.
  NeResourceType names{0x800F, {NeResource{0x8001, 0x0C50, {1, 2, 3, 4, 5, 6}}}};
  NeResourceType directory{kFontDirectoryType, {NeResource{0x8001, 0x0C50, {0, 0}}}};
  NeResourceType fonts{kFontResourceType, {}};
  // Ids are paired with heights by index, so ids must be at least as long as heights.
  for (std::size_t i = 0; i < heights.size(); ++i) {
    fonts.resources.push_back(
        NeResource{ids[i], 0x1C30, BuildFontResource(FontOfHeight(heights[i]))});
  }
  NeResourceType trailing{0x8006, {NeResource{0x8001, 0x0C50, {9, 9}}}};
  return BuildNeFile("TEST", "test", {names, directory, fonts, trailing});
}

TEST(FontRegistry, OnlyFontEntriesTakeSlotsInTableOrder) {
  FontFolder folder;
  // Ids run backwards so that an id-ordered reader would number the slots the other way round.
  folder.Write("T.FON", FileWithTypes({7, 9, 11}, {0x8003, 0x8002, 0x8001}));
  FontRig rig(folder);
  int16_t slot = 0;
  rig.Load("T.FON", slot);  // slot 0: registration only

  EXPECT_TRUE(rig.font.registered);
  EXPECT_EQ(rig.font.state.registered_slots, 3);
  EXPECT_EQ(rig.font.state.last_loaded_slot, 0);
  EXPECT_EQ(rig.font.state.next_free_block, 1);
  // The store has its full size after registration alone: 429 blocks of 100 bytes.
  EXPECT_EQ(rig.font.glyph_store.size(), 42900u);
  EXPECT_EQ(rig.font.slots[0].PixelHeight(), 7);
  EXPECT_EQ(rig.font.slots[1].PixelHeight(), 9);
  EXPECT_EQ(rig.font.slots[2].PixelHeight(), 11);
  // Positions count from 1, so 0 can mark a slot that no font has taken.
  EXPECT_EQ(rig.font.slots[3].header_position, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rig.font.slots[i].slot_number, 0);
    EXPECT_EQ(rig.font.slots[i].file_name, "T.FON");
    EXPECT_EQ(rig.font.slots[i].header_position % 16, 1) << "1-based, on the 16-byte alignment";
  }
}

TEST(FontRegistry, SlotsFourThenFiveTakeConsecutiveBlocks) {
  FontFolder folder;
  std::vector<RasterFont> fonts;
  // The fourth font is much taller than the rest, so the place of slot 5 in the store depends on
  // the real size of slot 4.
  for (int h : {5, 6, 7, 40, 9}) fonts.push_back(FontOfHeight(h));
  folder.Write("T.FON", FileOf(fonts));
  FontRig rig(folder);
  rig.Load("T.FON", 4);
  rig.Load("T.FON", 5);

  const FontSlot& four = rig.font.slots[3];
  const FontSlot& five = rig.font.slots[4];
  // The resource size includes the header, but only the bytes after it go into the store.
  const int four_data = static_cast<int>(four.ResourceSize()) - kHeaderSize;
  // Rounds up to whole blocks: 250 bytes take (250 + 99) / 100 = 3 blocks, and 300 bytes also take
  // 3.
  const int four_blocks = (four_data + 99) / 100;
  // With an exact multiple of 100, rounding down would give the same count and the test could not
  // tell the two apart.
  ASSERT_GT(four_data % 100, 0) << "the fixture should leave a part block";
  EXPECT_EQ(rig.font.state.last_loaded_slot, 5);
  EXPECT_EQ(four.slot_number, 4);
  EXPECT_EQ(five.slot_number, 5);
  EXPECT_EQ(four.first_block, 1);
  EXPECT_EQ(five.first_block, 1 + four_blocks);
  EXPECT_EQ(rig.font.state.next_free_block,
            five.first_block + (five.ResourceSize() - kHeaderSize + 99) / 100);
  EXPECT_EQ(rig.font.slots[0].slot_number, 0) << "registered but not loaded";

  // The store holds each slot's data from the first byte after its header: the character
  // table at the start of the first block.
  const std::vector<uint8_t> resource = BuildFontResource(fonts[4]);
  // Blocks are numbered from 1, so block 1 starts at offset 0 and block 4 at offset 300.
  const uint8_t* stored = rig.font.glyph_store.data() + (five.first_block - 1) * 100;
  EXPECT_TRUE(std::equal(resource.begin() + kHeaderSize, resource.end(), stored));
}

// A.FON fills the registry, and the second load takes its bytes from B.FON at the positions
// recorded for A.FON. That works here because both files have the same layout. The slot keeps the
// name of the file that registered it.
TEST(FontRegistry, LaterCallsReadTheNamedFileAtTheFirstFilesPositions) {
  FontFolder folder;
  RasterFont a = FontOfHeight(6);
  RasterFont b = a;
  for (RasterGlyph& g : b.glyphs) {
    for (auto& p : g.pixels) p = 1;  // same layout, every pixel set
  }
  folder.Write("A.FON", FileOf({a}));
  folder.Write("B.FON", FileOf({b}));
  FontRig rig(folder);
  int16_t none = 0;
  rig.Load("A.FON", none);
  rig.Load("B.FON", 1);
  EXPECT_EQ(rig.font.slots[0].file_name, "A.FON");
  int16_t slot = 1, ox = 0, oy = 0;
  DrawTextInFont(rig.machine(), rig.font, "A", 4, slot, 0, 0, ox, oy);
  // The solid glyph must fill its whole box, 6 rows by the width of 'A', so one unset pixel would
  // show that the data did not come from B.FON.
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < WidthOf('A'); ++x) EXPECT_EQ(rig.Pixel(x, y), 4) << x << "," << y;
  }
}

TEST(FontRegistry, MissingFileFailsWithTheMachinesFileNotFound) {
  FontFolder folder;
  FontRig rig(folder);
  try {
    rig.Load("NONE.FON", 4);
    FAIL() << "no error";
  } catch (const FontError&) {
    FAIL() << "a missing file is the machine's error";
  } catch (const MachineError& e) {
    EXPECT_EQ(e.code(), kFileNotFound);
    EXPECT_FALSE(rig.font.registered);
  }
}

// --- Damaged and hostile files --------------------------------------------------------------

void Poke16(std::vector<uint8_t>& bytes, std::size_t at, unsigned v) {
  // Low byte first, as the file stores its words: 0xFFF0 is written as F0, FF. Neither helper
  // checks the range, so at + 1 must lie inside the vector.
  bytes[at] = static_cast<uint8_t>(v);
  bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}
unsigned Peek16(const std::vector<uint8_t>& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

// Where things are in a file written by BuildFontFile with one font.
struct Layout {
  // Reads the bytes as they are at that moment, so it has to be built before the damage that would
  // change its own offsets. The table's offset is relative to the NE header, hence the added ne.
  explicit Layout(const std::vector<uint8_t>& f)
      : ne(Peek16(f, 0x3C)), table(ne + Peek16(f, ne + 0x24)) {
    shift = Peek16(f, table);
    // Type block 1 (the directory, one entry), then the FONT block: type, count, reserved.
    font_entry = table + 2 + 8 + 12 + 8;
    // The entry gives the start in alignment units: with a shift of 4, unit 0x20 is byte 0x200.
    font_start = static_cast<std::size_t>(Peek16(f, font_entry)) << shift;
  }
  // Members are initialised in this order, and table is computed from ne, so ne has to come first.
  std::size_t ne, table, shift, font_entry, font_start;
};

// The damage is a plain function pointer, so the lambdas in the table can't capture anything.
struct HostileCase {
  const char* name;
  void (*damage)(std::vector<uint8_t>&);
  int16_t slot;
  const char* reason;  // part of the message
};

// The cases start from one font with characters 65 to 70. Character table entries are 4 bytes,
// width then offset, so 4 * 2 + 2 reaches the offset of the third character, 67. The default
// character counts from the first one, so 6 means 71, one too far. 0xFFFE is -2 as a signed word.
// The last two cases leave the file whole and ask for a slot it lacks.
const HostileCase kHostile[] = {
    {"cut before the NE header offset", [](auto& f) { f.resize(40); }, 4, "past the end"},
    {"NE header past the end", [](auto& f) { Poke16(f, 0x3C, 0xFFF0); }, 1, "past the end"},
    {"resource table past the end", [](auto& f) { Poke16(f, Layout(f).ne + 0x24, 0xFF00); }, 1,
     "past the end"},
    {"no end to the type list",
     [](auto& f) {
       Layout l(f);
       // The end mark becomes a type with more entries than the file can hold.
       Poke16(f, l.font_entry + 12, 0x8006);
       // 65,535 entries of 12 bytes would need 786,420 bytes, far more than the file has.
       Poke16(f, l.font_entry + 14, 0xFFFF);
     },
     1, "past the end"},
    {"alignment shift out of range", [](auto& f) { Poke16(f, Layout(f).table, 60); }, 1, "shift"},
    {"font resource past the end", [](auto& f) { Poke16(f, Layout(f).font_entry, 0xFFFF); }, 1,
     "past the end"},
    {"header cut short", [](auto& f) { f.resize(Layout(f).font_start + 100); }, 1, "past the end"},
    {"resource size past the end",
     [](auto& f) {
       Layout l(f);
       // The size is 32 bits, low word first, so the two writes make 0x7FFFFFFF, the largest
       // signed value. Adding a file position to it in 32 bits would overflow.
       Poke16(f, l.font_start + 2, 0xFFFF);
       Poke16(f, l.font_start + 4, 0x7FFF);
     },
     1, "past the end"},
    {"resource size below the header", [](auto& f) { Poke16(f, Layout(f).font_start + 2, 50); }, 1,
     "below"},
    {"bitmap offset outside the font",
     [](auto& f) { Poke16(f, Layout(f).font_start + kHeaderSize + 4 * 2 + 2, 0xFFF0); }, 1,
     "bitmap of character 67"},
    {"bitmap offset inside the header",
     [](auto& f) { Poke16(f, Layout(f).font_start + kHeaderSize + 2, 10); }, 1, "bitmap"},
    {"huge glyph width", [](auto& f) { Poke16(f, Layout(f).font_start + kHeaderSize, 0xFFFF); }, 1,
     "bitmap"},
    {"character table past the data", [](auto& f) { f[Layout(f).font_start + 95] = 0; }, 1,
     "character table"},
    {"first character after the last", [](auto& f) { f[Layout(f).font_start + 95] = 200; }, 1,
     "first character"},
    {"default character outside", [](auto& f) { f[Layout(f).font_start + 97] = 6; }, 1, "default"},
    {"negative height", [](auto& f) { Poke16(f, Layout(f).font_start + 88, 0xFFFE); }, 1, "height"},
    {"a slot the file does not have", [](auto&) {}, 2, "no font 2"},
    {"a negative slot", [](auto&) {}, -3, "no font -3"},
};

TEST(FontHostileFile, EndsWithAClearErrorNamingTheFile) {
  for (const HostileCase& c : kHostile) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = FileOf({FontOfHeight(8)});
    c.damage(bytes);
    FontFolder folder;
    folder.Write("BAD.FON", bytes);
    FontRig rig(folder);
    try {
      int16_t slot = c.slot;
      rig.Load("BAD.FON", slot);
      // Doesn't end the test, so the remaining cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const FontError& e) {
      EXPECT_EQ(e.file_name(), "BAD.FON");
      // Searching backwards from position 0 can match only at the very start, so this checks the
      // prefix.
      EXPECT_EQ(std::string(e.what()).rfind("BAD.FON: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

// Ten is the limit: eleven fonts are refused, and the same rig then takes a file of ten, so the
// refusal leaves it usable.
TEST(FontHostileFile, MoreThanTenFontsIsRefused) {
  FontFolder folder;
  folder.Write("MANY.FON", FileOf(std::vector<RasterFont>(11, FontOfHeight(4))));
  FontRig rig(folder);
  int16_t slot = 0;
  EXPECT_THROW(rig.Load("MANY.FON", slot), FontError);
  EXPECT_FALSE(rig.font.registered) << "a refused file leaves nothing half registered";

  folder.Write("TEN.FON", FileOf(std::vector<RasterFont>(10, FontOfHeight(4))));
  rig.Load("TEN.FON", 10);
  EXPECT_EQ(rig.font.state.registered_slots, 10);
}

TEST(FontHostileFile, StoreOverflowIsRefusedBeforeAnythingIsCopied) {
  // 200 characters 255 pixels high with four byte columns each: about 204,000 bytes would not
  // fit a 16-bit resource, so take 30 characters: 30 x 4 x 255 = 30,600 bytes per font.
  RasterFont big;
  big.pixel_height = 255;
  big.first_char = 65;
  for (int c = 0; c < 30; ++c) big.glyphs.push_back(PatternGlyph(c, 30, 255));
  FontFolder folder;
  folder.Write("BIG.FON", FileOf({big, big}));
  FontRig rig(folder);
  // About 30,700 bytes with the character table, or 308 of the 429 blocks. The second font needs
  // 308 more and can't fit.
  rig.Load("BIG.FON", 1);
  const int16_t next = rig.font.state.next_free_block;
  try {
    rig.Load("BIG.FON", 2);
    FAIL() << "loaded";
  } catch (const FontError& e) {
    EXPECT_NE(std::string(e.what()).find("glyph store"), std::string::npos) << e.what();
  }
  // Both values must be as they were after the first load, or later loads would leave a gap or
  // trust a slot with no data.
  EXPECT_EQ(rig.font.state.next_free_block, next);
  EXPECT_EQ(rig.font.state.last_loaded_slot, 1);
}

}  // namespace
}  // namespace tob::fontmini::testing
