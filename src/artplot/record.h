#pragma once
#include <cstdint>
#include <vector>

namespace tob::artplot {

// A drawing record: x >= 0 is a point in screen pixels, x < 0 is the command -x with parameter y.
struct Record {
  int16_t x = 0;
  int16_t y = 0;
  bool operator==(const Record&) const = default;
};

// Records 0..capacity; the file's records go to 1..count, record 0 is not read from the file.
using RecordArray = std::vector<Record>;

}  // namespace tob::artplot
