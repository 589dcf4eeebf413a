/*
 * Parses drawing entries field by field, throwing as soon as one breaks the format. Both readers
 * take the same steps in a fixed order: header, count check, records, end marker. The count has to
 * be checked before ReadRecords, which sizes its array and runs its loop by it. The picture reader
 * also picks a slot by name and leaves the count inside the slot.
 */
#include "artplot/drawing_file.h"

#include <string>

namespace tob::artplot {
namespace {

void ReadHeader(FieldReader& file, EntryHeader& out, DrawingDefaults& defaults) {
  out.title = file.ReadField();
  out.count = file.ReadInt16();
  out.sound = static_cast<float>(file.ReadNumber());
  out.box_width = file.ReadInt16();
  out.box_height = file.ReadInt16();
  out.note = file.ReadField();
  out.name = file.ReadField();
  // Set before the count is checked, so an entry refused later on has already changed the default
  // box size.
  defaults.DefaultBoxWidth = out.box_width;
  defaults.DefaultBoxHeight = out.box_height;
}

void CheckCount(const EntryHeader& header, int capacity) {
  if (header.count < 0 || header.count > capacity) {
    throw MachineError(kCountOutOfRange, "drawing entry '" + header.title + "' has " +
                                             std::to_string(header.count) + " records, room for " +
                                             std::to_string(capacity));
  }
}

// Records go to 1..count; dest only ever grows, so a caller's larger array keeps its size.
void ReadRecords(FieldReader& file, RecordArray& dest, int count) {
  if (dest.size() < static_cast<std::size_t>(count) + 1) dest.resize(count + 1);
  for (int i = 1; i <= count; ++i) {
    Record r;
    r.x = file.ReadInt16();
    r.y = file.ReadInt16();
    dest[i] = r;
  }
}

void ReadEndMarker(FieldReader& file) {
  file.ReadField();
  file.ReadField();
  std::string third = file.ReadField();
  if (third != "<END>") {
    throw MachineError(kBadEndMarker, "drawing entry ends with '" + third + "', not <END>");
  }
}

}  // namespace

void ReadDrawingEntry(FieldReader& file, RecordArray& dest, int capacity, EntryHeader& out,
                      DrawingDefaults& defaults) {
  ReadHeader(file, out, defaults);
  CheckCount(out, capacity);
  ReadRecords(file, dest, out.count);
  ReadEndMarker(file);
}

int PictureSlotForName(std::string_view name) {
  // Keys 10 and 13 are shorter than ten characters, so they only match that exact name.
  static constexpr std::array<std::string_view, kSurpriseCount> kKeys = {
      "Broken Red", "Umbrella D", "Broken Swi", "Too cold o", "Mud Puddle",
      "Skunk Bloc", "Toberick's", "Four Leaf ", "Lucky Rabb", "RainBow",
      "Lucky Hors", "Lucky Penn", "Ghost"};
  // A longer name matches on its start: "Umbrella Down" is cut to "Umbrella D" and gives slot 2.
  std::string_view first_ten = name.substr(0, 10);
  for (int slot = 1; slot <= kSurpriseCount; ++slot) {
    if (first_ten == kKeys[static_cast<std::size_t>(slot - 1)]) return slot;
  }
  return 0;
}

void ReadSurprisePictures(FieldReader& file, PictureLibrary& pictures, DrawingDefaults& defaults,
                          const PictureObserver& observer) {
  int slot = 0;
  // The end is tested only after an entry, so a file with nothing left here fails in the reader
  // instead of giving no pictures.
  do {
    EntryHeader header;
    ReadHeader(file, header, defaults);
    if (int found = PictureSlotForName(header.name); found != 0) slot = found;
    CheckCount(header, kPictureCapacity);
    RecordArray& dest = pictures[slot];
    if (dest.size() < static_cast<std::size_t>(kPictureCapacity) + 1) {
      dest.resize(kPictureCapacity + 1);
    }
    ReadRecords(file, dest, header.count);
    // A later picture in the same slot overwrites only records 1..count, so older records can
    // remain beyond them; this count marks where the current picture ends.
    dest[0] = Record{header.count, 0};
    ReadEndMarker(file);
    if (observer) observer(header, slot);
  } while (!file.AtEnd());
}

}  // namespace tob::artplot
