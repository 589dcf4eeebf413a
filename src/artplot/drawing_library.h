#pragma once
// A whole drawing file read as the game reads it, for the tools: entries 1, 2, 3 and 4 into the
// capacities of the game's arrays, then the pictures until the end of the file.
#include <functional>
#include <vector>

#include "artplot/drawing_file.h"

namespace tob::artplot {

struct LoadedEntry {
  int number = 0;  // 1-based position in the file
  EntryHeader header;
  int slot = 0;         // picture slot for entries 5 and on, else 0
  RecordArray records;  // records 0..count as the game holds them (picture: record 0 = (count, 0))
};

using EntryObserver = std::function<void(const LoadedEntry& entry)>;

// Throws MachineError exactly where the game's start-up would fail; each entry is reported to
// the observer as soon as it has been read.
std::vector<LoadedEntry> ReadWholeDrawingFile(FieldReader& file, DrawingDefaults& defaults,
                                              const EntryObserver& observer = {});

// Every entry until the end of the file, each into the capacity of its place, without the
// game's demand for at least five entries (for looking at drawings being made).
std::vector<LoadedEntry> ReadEveryEntry(FieldReader& file, DrawingDefaults& defaults);

// The capacity of the game's array for entry number (1-based).
int CapacityOfEntry(int number);

}  // namespace tob::artplot
