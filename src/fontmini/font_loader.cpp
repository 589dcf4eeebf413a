// Reading the font file: the resource table once, then one slot's data per call into the shared
// glyph store. Every offset in the file is checked before it is followed, so a damaged file ends
// the program with a FontError naming it instead of reading or writing outside a buffer.
#include <climits>
#include <string>

#include "fontmini/font_mini.h"

namespace tob::fontmini {

namespace {

constexpr uint64_t kNeOffsetField = 0x3C;
constexpr uint64_t kResourceTableField = 0x24;
constexpr int kTypeEntrySize = 8;
constexpr int kNameEntrySize = 12;
// Real files use 4 to 9; anything wider than this cannot address a resource in a real file.
constexpr uint16_t kWidestAlignmentShift = 24;

class FileReader {
 public:
  FileReader(Machine& machine, std::string_view name) : name_(name), file_(machine.files(), name) {}

  uint64_t size() const { return file_.Size(); }
  const std::string& name() const { return name_; }

  // Reads n bytes at pos, all of which must lie inside the file.
  void Read(uint64_t pos, void* buf, std::size_t n, const char* what) {
    if (pos > size() || n > size() - pos) {
      throw FontError(kInputPastEnd, name_,
                      std::string(what) + " at byte " + std::to_string(pos) +
                          " lies past the end of the file (" + std::to_string(size()) + " bytes)");
    }
    file_.ReadAt(pos, buf, n);
  }

  uint16_t Word(uint64_t pos, const char* what) {
    uint8_t b[2];
    Read(pos, b, 2, what);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
  }

 private:
  std::string name_;
  BinaryFile file_;
};

uint16_t WordAt(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Registers the fonts of a file: finds the resource table through the NE header, walks its type
// entries, and makes every FONT resource the next slot (its header read, its place in the file
// kept). The glyph store is emptied; no font data is loaded yet.
void Register(Machine& machine, FontMini& font, std::string_view file_name) {
  FileReader file(machine, file_name);
  if (file.size() > kMaxFontFileBytes) {
    throw FontError(kBadFileMode, file.name(),
                    "larger than " + std::to_string(kMaxFontFileBytes) + " bytes: not a font file");
  }
  FontMini fresh;  // filled completely before it replaces the caller's state

  const uint64_t ne = file.Word(kNeOffsetField, "the NE header offset");
  const uint64_t table = ne + file.Word(ne + kResourceTableField, "the resource table offset");
  const uint16_t shift = file.Word(table, "the resource table");
  if (shift > kWidestAlignmentShift) {
    throw FontError(kInputPastEnd, file.name(),
                    "resource alignment shift " + std::to_string(shift) + " is out of range");
  }

  // Each pass moves pos forward and every read is bounded by the file, so this ends.
  uint64_t pos = table + 2;
  for (;;) {
    const uint16_t type_id = file.Word(pos, "a resource type entry");
    if (type_id == 0) break;
    const uint16_t count = file.Word(pos + 2, "a resource type entry");
    pos += kTypeEntrySize;
    for (uint16_t i = 0; i < count; ++i) {
      uint8_t entry[kNameEntrySize];
      file.Read(pos, entry, sizeof entry, "a resource entry");
      pos += kNameEntrySize;
      if (type_id != kFontResourceType) continue;

      if (fresh.state.registered_slots >= kMaxSlots) {
        throw FontError(kSubscriptOutOfRange, file.name(),
                        "more than " + std::to_string(kMaxSlots) + " fonts");
      }
      const uint64_t start = static_cast<uint64_t>(WordAt(entry)) << shift;
      FontSlot& slot = fresh.slots[fresh.state.registered_slots];
      file.Read(start, slot.header.data(), kHeaderSize, "a font header");
      if (start >= INT32_MAX) {
        throw FontError(kInputPastEnd, file.name(), "a font lies beyond 2 GiB");
      }
      slot.external_data = 0;
      slot.header_position = static_cast<int32_t>(start + 1);
      slot.file_name = std::string(file_name);
      ++fresh.state.registered_slots;
    }
  }

  fresh.glyph_store.assign(static_cast<std::size_t>(kBlockCount) * kBlockSize, 0);
  fresh.state.next_free_block = 1;
  fresh.registered = true;
  font = std::move(fresh);
}

[[noreturn]] void Damaged(const std::string& file_name, int16_t n, const std::string& reason) {
  throw FontError(kInputPastEnd, file_name, "font " + std::to_string(n) + ": " + reason);
}

// The character table and every bitmap it points at must lie inside the data just loaded, so
// that drawing can trust them.
void CheckFontData(const std::string& file_name, int16_t n, const FontSlot& slot,
                   const uint8_t* data) {
  const int first = slot.FirstChar();
  const int last = slot.LastChar();
  const int height = slot.PixelHeight();
  if (first > last) Damaged(file_name, n, "first character after the last");
  if (height < 0) Damaged(file_name, n, "negative pixel height");
  const int chars = last - first + 1;
  if (slot.DefaultChar() >= chars) Damaged(file_name, n, "default character outside the font");
  if (4L * chars > slot.data_size) Damaged(file_name, n, "character table runs past its data");
  for (int k = 0; k < chars; ++k) {
    const long width = WordAt(data + 4 * k);
    const long offset = WordAt(data + 4 * k + 2);
    if (width == 0) continue;  // drawn as nothing
    const long bytes = (width + 7) / 8 * height;
    if (offset < kHeaderSize || offset - kHeaderSize + bytes > slot.data_size) {
      Damaged(file_name, n,
              "bitmap of character " + std::to_string(first + k) + " lies outside the font");
    }
  }
}

// Loads the data of registered slot n: the resource after its header is read whole into the
// next free blocks of the glyph store, its character table and bitmaps are checked to lie inside
// it, and only then does the slot take it over and the store's free space move on.
void LoadSlot(Machine& machine, FontMini& font, std::string_view file_name, int16_t n) {
  FileReader file(machine, file_name);
  if (n < 1 || n > font.state.registered_slots) {
    throw FontError(kSubscriptOutOfRange, file.name(),
                    "there is no font " + std::to_string(n) + " (the file has " +
                        std::to_string(font.state.registered_slots) + ")");
  }
  FontSlot& slot = font.slots[n - 1];
  const int64_t size = slot.ResourceSize();
  if (size < kHeaderSize) Damaged(file.name(), n, "resource size below its header size");
  const int64_t data_size = size - kHeaderSize;
  const uint64_t data_pos = static_cast<uint64_t>(slot.header_position - 1) + kHeaderSize;
  if (data_pos + static_cast<uint64_t>(data_size) > file.size()) {
    Damaged(file.name(), n, "its " + std::to_string(size) + " bytes run past the end of the file");
  }

  // The whole resource is loaded, including the last part block that a strict whole-block count
  // would leave in the file (it may hold bitmaps).
  const int64_t blocks = (data_size + kBlockSize - 1) / kBlockSize;
  const int64_t first_block = font.state.next_free_block;
  if (first_block - 1 + blocks > kBlockCount) {
    throw FontError(kSubscriptOutOfRange, file.name(),
                    "font " + std::to_string(n) + " needs " + std::to_string(blocks) +
                        " blocks; the glyph store has " +
                        std::to_string(kBlockCount - first_block + 1) + " left");
  }
  uint8_t* data = font.glyph_store.data() + (first_block - 1) * kBlockSize;
  file.Read(data_pos, data, static_cast<std::size_t>(data_size), "the font data");

  FontSlot checked = slot;
  checked.data_size = static_cast<int32_t>(data_size);
  CheckFontData(file.name(), n, checked, data);

  slot = checked;
  slot.first_block = static_cast<int16_t>(first_block);
  slot.data_offset = 0;
  slot.slot_number = n;
  font.state.next_free_block = static_cast<int16_t>(first_block + blocks);
  font.state.last_loaded_slot = n;
}

}  // namespace

void LoadFont(Machine& machine, FontMini& font, std::string_view file_name, int16_t& slot) {
  if (!font.registered) Register(machine, font, file_name);
  if (slot != 0) LoadSlot(machine, font, file_name, slot);
}

}  // namespace tob::fontmini
