#pragma once
// A compact binary record of the machine's and the game's state, for a kept game: numbers in
// little-endian order, texts and byte runs with their length first. The reader trusts nothing:
// every read is checked against what is left, every length and every value against the bounds
// its caller gives, and any fault throws RecordError, so a damaged record can only be refused.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tob {

class RecordError : public std::runtime_error {
 public:
  explicit RecordError(const std::string& what) : std::runtime_error(what) {}
};

// 64-bit FNV-1a, continuing from hash (start with kFnvStart).
inline constexpr uint64_t kFnvStart = 0xcbf29ce484222325ULL;
uint64_t Fnv1a(std::string_view bytes, uint64_t hash = kFnvStart);

class RecordWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void U16(uint16_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void U32(uint32_t v);
  void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
  void U64(uint64_t v);
  void F32(float v);
  void F64(double v);
  // A length (32 bits) and the bytes.
  void Text(std::string_view text);
  void Bytes(const uint8_t* data, std::size_t n);
  // Bytes as runs of equal values: long stretches of one colour cost a few bytes.
  void Runs(const uint8_t* data, std::size_t n);

  const std::string& bytes() const { return bytes_; }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}

  uint8_t U8();
  bool Bool();
  int16_t I16() { return static_cast<int16_t>(U16()); }
  uint16_t U16();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  uint32_t U32();
  int64_t I64() { return static_cast<int64_t>(U64()); }
  uint64_t U64();
  float F32();   // finite only
  double F64();  // finite only
  // Values that must lie in [low, high]; what names the value in the error.
  int16_t I16In(int low, int high, const char* what);
  // A time counted from the moment the record was written, as a kept game's times are: it lies
  // within a day of that moment.
  double RelativeTime();
  // A text of at most max_length bytes.
  std::string Text(std::size_t max_length);
  // Exactly n bytes, as written by Bytes or Runs.
  void Bytes(uint8_t* data, std::size_t n);
  void Runs(uint8_t* data, std::size_t n);

  std::size_t left() const { return bytes_.size() - pos_; }
  // Throws unless everything was read.
  void ExpectEnd() const;

 private:
  std::string_view Take(std::size_t n);
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace tob
