/*
 * Turns numbers, texts and byte runs into a string of bytes and back. Wider integers are built
 * from narrower ones, low half first, and floating-point values travel as their bit patterns, so
 * the host's byte order doesn't matter. Every read goes through RecordReader::Take, which checks
 * the length and moves the position on. Nothing in the bytes tells one kind of field from another,
 * so a reader must ask for the same fields in the same order as they were written.
 */
#include "platform/record/byte_record.h"

#include <cmath>
#include <cstring>

namespace tob {

namespace {

// The bits of one value as another of the same size (std::bit_cast, which the browser build's
// library lacks).
template <class To, class From>
To BitsAs(From from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace

uint64_t Fnv1a(std::string_view bytes, uint64_t hash) {
  for (const char c : bytes) {
    // Without the cast a byte of 128 or more would be sign-extended where char is signed and
    // change the hash's upper bits.
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

void RecordWriter::U16(uint16_t v) {
  U8(static_cast<uint8_t>(v));
  U8(static_cast<uint8_t>(v >> 8));
}

void RecordWriter::U32(uint32_t v) {
  U16(static_cast<uint16_t>(v));
  U16(static_cast<uint16_t>(v >> 16));
}

void RecordWriter::U64(uint64_t v) {
  U32(static_cast<uint32_t>(v));
  U32(static_cast<uint32_t>(v >> 32));
}

void RecordWriter::F32(float v) { U32(BitsAs<uint32_t>(v)); }
void RecordWriter::F64(double v) { U64(BitsAs<uint64_t>(v)); }

void RecordWriter::Text(std::string_view text) {
  U32(static_cast<uint32_t>(text.size()));
  bytes_.append(text);
}

void RecordWriter::Bytes(const uint8_t* data, std::size_t n) {
  bytes_.append(reinterpret_cast<const char*>(data), n);
}

// A run is its value and its length less one, up to 256 a run; a page of a few colours packs
// to a few tens of kilobytes instead of 224.
void RecordWriter::Runs(const uint8_t* data, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    std::size_t j = i + 1;
    while (j < n && j - i < 256 && data[j] == data[i]) ++j;
    U8(data[i]);
    // 300 equal bytes give two runs, with length bytes 255 and 43.
    U8(static_cast<uint8_t>(j - i - 1));
    i = j;
  }
}

std::string_view RecordReader::Take(std::size_t n) {
  // Checked before pos_ moves, so pos_ never passes the end and left() can't wrap below zero.
  if (n > left()) throw RecordError("the record ends too soon");
  std::string_view part = bytes_.substr(pos_, n);
  pos_ += n;
  return part;
}

uint8_t RecordReader::U8() { return static_cast<uint8_t>(Take(1)[0]); }

bool RecordReader::Bool() {
  const uint8_t v = U8();
  if (v > 1) throw RecordError("a yes/no value is neither");
  return v == 1;
}

uint16_t RecordReader::U16() {
  const std::string_view b = Take(2);
  return static_cast<uint16_t>(static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8));
}

uint32_t RecordReader::U32() {
  // Read in a statement of its own: the operands of | have no fixed order, and the low half must
  // come first.
  const uint32_t low = U16();
  return low | (static_cast<uint32_t>(U16()) << 16);
}

uint64_t RecordReader::U64() {
  const uint64_t low = U32();
  return low | (static_cast<uint64_t>(U32()) << 32);
}

float RecordReader::F32() {
  const auto v = BitsAs<float>(U32());
  if (!std::isfinite(v)) throw RecordError("a number is not finite");
  return v;
}

double RecordReader::F64() {
  const auto v = BitsAs<double>(U64());
  // A NaN would slip past RelativeTime's limit, since a greater-than test on it is false.
  if (!std::isfinite(v)) throw RecordError("a number is not finite");
  return v;
}

double RecordReader::RelativeTime() {
  constexpr double kLongestWait = 86400.0;
  const double t = F64();
  if (std::fabs(t) > kLongestWait) throw RecordError("a time lies too far from the record's");
  return t;
}

int16_t RecordReader::I16In(int low, int high, const char* what) {
  const int16_t v = I16();
  if (v < low || v > high) {
    throw RecordError(std::string(what) + " is " + std::to_string(v) + ", outside " +
                      std::to_string(low) + ".." + std::to_string(high));
  }
  return v;
}

std::string RecordReader::Text(std::size_t max_length) {
  const uint32_t n = U32();
  if (n > max_length) throw RecordError("a text is longer than it can be");
  return std::string(Take(n));
}

void RecordReader::Bytes(uint8_t* data, std::size_t n) {
  const std::string_view b = Take(n);
  // An empty read may come with a null data, which memcpy must not be given.
  if (n != 0) std::memcpy(data, b.data(), n);
}

void RecordReader::Runs(uint8_t* data, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    const uint8_t value = U8();
    const std::size_t length = std::size_t{U8()} + 1;
    // i < n here, so n - i can't wrap: with n 10 and i 8, a length of 3 is refused before memset
    // writes. Earlier runs are already in data by then.
    if (length > n - i) throw RecordError("a run goes past the end of its picture");
    std::memset(data + i, value, length);
    i += length;
  }
}

void RecordReader::ExpectEnd() const {
  if (left() != 0) throw RecordError("the record has bytes left over");
}

}  // namespace tob
