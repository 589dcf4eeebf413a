#pragma once
// The drawing file TOBERICK.DWG: a text file of drawing entries one after another, each a title
// line, a six-field header, its records and the end marker "-30,-30,<END>". The reader goes
// field by field, so how the fields are spread over lines does not matter.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "artplot/record.h"
#include "platform/errors.h"
#include "platform/files/files.h"

namespace tob::artplot {

// Record capacities of the game's arrays (records 1..capacity; record 0 is never read).
inline constexpr int kBoardCapacity = 1000;    // entry 1
inline constexpr int kDrawing2Capacity = 50;   // entry 2
inline constexpr int kDrawing3Capacity = 200;  // entries 3 and 4
inline constexpr int kPictureCapacity = 500;   // entries 5 and on, one slot each
// Every entry at its capacity, each record's fields written out in full, takes well under a
// megabyte: a longer file is no drawing file of this game, and is refused before it is read.
inline constexpr std::size_t kMaxDrawingFileBytes = 2 * 1024 * 1024;
// Slots 1..kSurpriseCount hold the surprises' pictures, filed by PictureSlotForName; slot 0 takes
// pictures met before any known name, and one spare slot follows the last surprise.
inline constexpr int kSurpriseCount = 13;
inline constexpr int kPictureSlots = kSurpriseCount + 2;

// The box size of the last entry read; every plotting starts from it.
struct DrawingDefaults {
  int16_t DefaultBoxWidth = 0;
  int16_t DefaultBoxHeight = 0;
};

// The title line and the six header fields of one entry.
struct EntryHeader {
  std::string title;
  int16_t count = 0;
  float sound = 0;  // the sound level when the drawing was written (entry 1: the game's)
  int16_t box_width = 0;
  int16_t box_height = 0;
  std::string note;
  std::string name;
};

// Reads the next entry: its records go to dest[1..count] (dest grows to count + 1 when it is
// smaller; dest[0] is left alone), fields 3 and 4 go to defaults. Throws MachineError on every
// failure: the reader's own codes (kInputPastEnd, kTypeMismatch), kCountOutOfRange for a count
// below 0 or above capacity (nothing is stored then), kBadEndMarker.
void ReadDrawingEntry(FieldReader& file, RecordArray& dest, int capacity, EntryHeader& out,
                      DrawingDefaults& defaults);

// The surprise slot 1..kSurpriseCount whose key equals the first ten characters of name; 0 for no
// match.
int PictureSlotForName(std::string_view name);

// Slots 0..kPictureSlots - 1 of records 0..kPictureCapacity; record 0 of a slot holds (count, 0).
using PictureLibrary = std::array<RecordArray, kPictureSlots>;

// Called after each picture entry is read, with the slot its records went to.
using PictureObserver = std::function<void(const EntryHeader& header, int slot)>;

// Reads the pictures that follow entry 4, at least one, until the file ends after an entry.
// A picture is filed under PictureSlotForName of its name; a name that matches no key goes to
// the slot matched last (0 before any match). Slots are grown to kPictureCapacity + 1 records.
// Throws MachineError as ReadDrawingEntry does.
void ReadSurprisePictures(FieldReader& file, PictureLibrary& pictures, DrawingDefaults& defaults,
                          const PictureObserver& observer = {});

}  // namespace tob::artplot
