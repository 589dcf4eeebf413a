/*
 * Loads a whole drawing file into a list of entries, each with its own copy of its records. One
 * loader holds the file to four fixed entries and at least one picture, reading the pictures
 * through shared slots. The other reads entries independently until the file ends, so it also
 * accepts an empty or short file.
 */
#include "artplot/drawing_library.h"

namespace tob::artplot {

int CapacityOfEntry(int number) {
  switch (number) {
    case 1:
      return kBoardCapacity;
    case 2:
      return kDrawing2Capacity;
    case 3:
    case 4:
      return kDrawing3Capacity;
    default:
      return kPictureCapacity;
  }
}

std::vector<LoadedEntry> ReadWholeDrawingFile(FieldReader& file, DrawingDefaults& defaults,
                                              const EntryObserver& observer) {
  std::vector<LoadedEntry> entries;
  auto keep = [&](LoadedEntry entry) {
    entries.push_back(std::move(entry));
    // The observer gets a reference into the vector, which the next push_back may invalidate.
    if (observer) observer(entries.back());
  };
  for (int number = 1; number <= 4; ++number) {
    LoadedEntry entry;
    entry.number = number;
    ReadDrawingEntry(file, entry.records, CapacityOfEntry(number), entry.header, defaults);
    entry.records.resize(entry.header.count + 1);
    keep(std::move(entry));
  }
  PictureLibrary pictures;
  ReadSurprisePictures(file, pictures, defaults, [&](const EntryHeader& header, int slot) {
    LoadedEntry entry;
    entry.number = static_cast<int>(entries.size()) + 1;
    entry.header = header;
    entry.slot = slot;
    // Copied at once, because a later picture may be read into the same slot; the + 1 takes in
    // record 0.
    entry.records.assign(pictures[slot].begin(), pictures[slot].begin() + header.count + 1);
    keep(std::move(entry));
  });
  return entries;
}

std::vector<LoadedEntry> ReadEveryEntry(FieldReader& file, DrawingDefaults& defaults) {
  std::vector<LoadedEntry> entries;
  while (!file.AtEnd()) {
    LoadedEntry entry;
    entry.number = static_cast<int>(entries.size()) + 1;
    ReadDrawingEntry(file, entry.records, CapacityOfEntry(entry.number), entry.header, defaults);
    entry.records.resize(entry.header.count + 1);
    if (entry.number >= 5) {
      // An unmatched name gives slot 0 here, not the slot matched last as in ReadWholeDrawingFile.
      entry.slot = PictureSlotForName(entry.header.name);
      entry.records[0] = Record{entry.header.count, 0};
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace tob::artplot
