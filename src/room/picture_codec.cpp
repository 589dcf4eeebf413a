/*
 * Packs a box of 4-bit pixels row by row and unpacks it again. A row is either runs of one colour,
 * with the colour in the high nibble and the length in the low one, or part of a repeat of the row
 * above. The decoder takes its bytes through Reader and checks each count before writing, so bad
 * input ends in a message rather than a write outside the box.
 */
#include "room/picture_codec.h"

#include <cstring>

namespace tob::room {
namespace {

// Cannot be mistaken for a run, whose length nibble is never 0.
constexpr uint8_t kRepeatRow = 0x00;
constexpr int kShortRun = 14;  // the longest run a single byte says
constexpr int kLongRun = 15;   // low nibble of a run whose length follows

// Seven bits a byte, lowest first, the top bit saying more follow: 300 becomes 0xAC 0x02.
void PutVarint(std::vector<uint8_t>& out, uint32_t n) {
  while (n >= 0x80) {
    out.push_back(static_cast<uint8_t>(n | 0x80));
    n >>= 7;
  }
  out.push_back(static_cast<uint8_t>(n));
}

// Length 14 fits one byte; 15 takes the long form with 0 following. A run of 200 in colour 3 gives
// 0x3F, then 185 as 0xB9 0x01. Colours above 15 lose their high bits.
void PutRun(std::vector<uint8_t>& out, uint8_t colour, int length) {
  const auto c = static_cast<uint8_t>((colour & 15) << 4);
  if (length <= kShortRun) {
    out.push_back(static_cast<uint8_t>(c | length));
  } else {
    out.push_back(static_cast<uint8_t>(c | kLongRun));
    PutVarint(out, static_cast<uint32_t>(length - kLongRun));
  }
}

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool done() const { return at_ == bytes_.size(); }
  std::size_t at() const { return at_; }
  bool Byte(uint8_t& b) {
    if (at_ >= bytes_.size()) return false;
    b = bytes_[at_++];
    return true;
  }
  // A varint of at most 32 bits.
  bool Varint(uint32_t& n) {
    n = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      n |= static_cast<uint32_t>(b & 0x7F) << shift;
      // The fifth byte has room for four bits (28 + 4 = 32), so a larger one is refused, not cut.
      if ((b & 0x80) == 0) return shift < 28 || (b >> 4) == 0;
    }
    return false;
  }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<uint8_t> EncodePictureRows(const uint8_t* pixels, int pitch, int w, int h) {
  std::vector<uint8_t> out;
  if (w <= 0 || h <= 0) return out;
  int y = 0;
  while (y < h) {
    const uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    if (y > 0) {
      int same = 0;
      // Each row is compared with the one before the repeat, over w bytes; padding up to the pitch
      // is ignored.
      while (y + same < h &&
             std::memcmp(row + static_cast<std::ptrdiff_t>(same) * pitch, row - pitch, w) == 0) {
        ++same;
      }
      if (same > 0) {
        out.push_back(kRepeatRow);
        PutVarint(out, static_cast<uint32_t>(same));
        y += same;
        continue;
      }
    }
    int x = 0;
    while (x < w) {
      const uint8_t colour = row[x];
      int end = x + 1;
      while (end < w && row[end] == colour) ++end;
      PutRun(out, colour, end - x);
      x = end;
    }
    ++y;
  }
  return out;
}

// Returns nothing on success, else what went wrong and where. Rows decoded before a failure stay
// written in out.
std::optional<std::string> DecodePictureRows(std::span<const uint8_t> bytes, uint8_t* out,
                                             int pitch, int w, int h) {
  if (w < 0 || h < 0 || pitch < w) return "the box's size is impossible";
  if (w == 0 || h == 0) {
    if (!bytes.empty()) return std::string("bytes for an empty box");
    return std::nullopt;
  }
  Reader in(bytes);
  const auto where = [&](const std::string& what, int y) {
    return what + " (row " + std::to_string(y) + ", byte " + std::to_string(in.at()) + ")";
  };
  int y = 0;
  while (y < h) {
    uint8_t op = 0;
    if (!in.Byte(op)) return where("the picture ends early", y);
    uint8_t* row = out + static_cast<std::ptrdiff_t>(y) * pitch;
    if (op == kRepeatRow) {
      uint32_t n = 0;
      if (!in.Varint(n)) return where("a repeat's count is cut", y);
      // Must come before the copy, which would read above the start of out.
      if (y == 0) return where("the first row repeats a row above the box", y);
      if (n == 0 || n > static_cast<uint32_t>(h - y)) return where("a repeat runs past the box", y);
      // Each copy reads the row just written, so one source row spreads down through all n.
      for (uint32_t k = 0; k < n; ++k, ++y, row += pitch) std::memcpy(row, row - pitch, w);
      continue;
    }
    // A row of runs, the first one in op.
    int x = 0;
    while (true) {
      const auto colour = static_cast<uint8_t>(op >> 4);
      uint32_t length = op & 15;
      if (length == 0) return where("a run of no pixels", y);
      if (length == kLongRun) {
        uint32_t more = 0;
        if (!in.Varint(more)) return where("a run's length is cut", y);
        length = kLongRun + more;
        // The sum can wrap: more = 0xFFFFFFF1 gives 0. A wrapped sum is always below 15, so this
        // test finds it.
        if (length < static_cast<uint32_t>(kLongRun)) return where("a run's length overflows", y);
      }
      // Compared with the space left, not as x + length, which could itself overflow.
      if (length > static_cast<uint32_t>(w - x)) return where("a run passes the row's end", y);
      std::memset(row + x, colour, length);
      x += static_cast<int>(length);
      if (x == w) break;
      if (!in.Byte(op)) return where("the picture ends early", y);
    }
    ++y;
  }
  if (!in.done()) return where("bytes after the box", y);
  return std::nullopt;
}

}  // namespace tob::room
