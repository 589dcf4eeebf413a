/*
 * Encodes and decodes the room's frames from one description, room_protocol.def, which is included
 * again and again under different macros to generate a Put and a Get for each record and frame,
 * the kind names and the decoding switch. A frame is one kind byte followed by its fields, numbers
 * big-endian, with texts, byte strings and lists led by a u16 count. Writer throws on what cannot
 * be encoded, whereas Reader remembers its first error and DecodeFrame reports it. Since Put and
 * Get follow the same description, a change of field order there changes both together.
 */
#include "room/room_frames.h"

#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace tob::room {
namespace {

// The largest count that the u16 ahead of a text, byte string or list can hold.
constexpr std::size_t kMaxCount = 0xFFFF;

std::string FieldName(const char* owner, const char* field) {
  return std::string(owner) + "." + field;
}

// The method names are the field types of the description, because ROOM_FIELD pastes the type in
// as the call. That is why u8, u16 and u32 accept an owner and a field they do not use: every call
// has the same shape.
class Writer {
 public:
  void u8(uint8_t v, const char*, const char*) { out_.push_back(v); }
  void u16(uint16_t v, const char*, const char*) {
    out_.push_back(static_cast<uint8_t>(v >> 8));
    out_.push_back(static_cast<uint8_t>(v));
  }
  // The bits go out unchanged in two's complement, so -2 is sent as FF FE.
  void i16(int16_t v, const char* owner, const char* field) {
    u16(static_cast<uint16_t>(v), owner, field);
  }
  void u32(uint32_t v, const char*, const char*) {
    for (int shift = 24; shift >= 0; shift -= 8) out_.push_back(static_cast<uint8_t>(v >> shift));
  }
  void text(const std::string& v, const char* owner, const char* field) {
    Count(v.size(), owner, field);
    out_.insert(out_.end(), v.begin(), v.end());
  }
  void bytes(const std::vector<uint8_t>& v, const char* owner, const char* field) {
    Count(v.size(), owner, field);
    out_.insert(out_.end(), v.begin(), v.end());
  }
  // Counts bytes for text and bytes, and records for a list. 65535 passes and 65536 throws;
  // without the check the cast would send 65536 as 0.
  void Count(std::size_t n, const char* owner, const char* field) {
    if (n > kMaxCount) {
      throw std::length_error(FieldName(owner, field) + ": " + std::to_string(n) +
                              " entries, more than a frame can count");
    }
    u16(static_cast<uint16_t>(n), owner, field);
  }
  std::vector<uint8_t>& out() { return out_; }

 private:
  std::vector<uint8_t> out_;
};

// Refuses what the page's TextDecoder (fatal) refuses: bad sequences, overlong forms,
// surrogates and values past Unicode.
bool IsUtf8(const std::string& s) {
  // Indexed by the number of continuation bytes: the least code that needs that many. C0 80
  // decodes to 0, below 0x80, and is refused as overlong. Entry 0 is not reached, since ASCII is
  // dealt with earlier.
  static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<uint8_t>(s[i]);
    std::size_t more = 0;
    uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      more = 1;
      code = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2;
      code = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
      more = 3;
      code = c & 0x07u;
    } else {
      return false;
    }
    // The lead byte and all its continuation bytes must still be there: E2 82 at the end of a text
    // leaves 2 bytes where 3 are needed, and 2 <= 2 refuses it.
    if (s.size() - i <= more) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      const auto t = static_cast<uint8_t>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      code = (code << 6) | (t & 0x3Fu);
    }
    // ED A0 80 has the right shape for three bytes but decodes to 0xD800, a surrogate, so only
    // this test catches it.
    if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += more + 1;
  }
  return true;
}

// After the first failure every read consumes nothing, so the generated Get code can run through
// its fields without checking each one; the caller looks at failed() at the end. The bytes are not
// copied and must outlive the reader.
class Reader {
 public:
  Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  void u8(uint8_t& v, const char* owner, const char* field) {
    if (Need(1, owner, field)) v = data_[pos_++];
  }
  void u16(uint16_t& v, const char* owner, const char* field) {
    if (!Need(2, owner, field)) return;
    v = static_cast<uint16_t>(data_[pos_] << 8 | data_[pos_ + 1]);
    pos_ += 2;
  }
  void i16(int16_t& v, const char* owner, const char* field) {
    uint16_t u = 0;
    u16(u, owner, field);
    // FF FE is read as 0xFFFE and becomes -2 again. After a failed read u is still 0, so the field
    // is set to 0.
    v = static_cast<int16_t>(u);
  }
  void u32(uint32_t& v, const char* owner, const char* field) {
    if (!Need(4, owner, field)) return;
    v = 0;
    for (int k = 0; k < 4; ++k) v = v << 8 | data_[pos_ + k];
    pos_ += 4;
  }
  void text(std::string& v, const char* owner, const char* field) {
    const std::size_t n = Count(owner, field);
    // If Count failed, n is 0, yet Need still returns false, because it looks at the error before
    // the size.
    if (!Need(n, owner, field)) return;
    v.assign(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    // The bad text stays in v; DecodeFrame throws the whole frame away once it sees the error.
    if (!IsUtf8(v)) Fail(DecodeError::kBadText, FieldName(owner, field) + ": not UTF-8");
  }
  void bytes(std::vector<uint8_t>& v, const char* owner, const char* field) {
    const std::size_t n = Count(owner, field);
    if (!Need(n, owner, field)) return;
    v.assign(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
  }
  std::size_t Count(const char* owner, const char* field) {
    uint16_t n = 0;
    u16(n, owner, field);
    return failed() ? 0 : n;
  }

  bool failed() const { return error_ != DecodeError::kNone; }
  std::size_t left() const { return size_ - pos_; }
  // Keeps the first error only, so the message names the field where reading broke off and not a
  // later consequence.
  void Fail(DecodeError error, std::string message) {
    if (failed()) return;
    error_ = error;
    message_ = std::move(message);
  }
  DecodeError error() const { return error_; }
  std::string& message() { return message_; }

 private:
  bool Need(std::size_t n, const char* owner, const char* field) {
    if (failed()) return false;
    // pos_ never passes size_, so the subtraction cannot wrap, as pos_ + n could for a huge n.
    if (size_ - pos_ >= n) return true;
    Fail(DecodeError::kTruncated, FieldName(owner, field) + ": " + std::to_string(n) +
                                      " bytes wanted, " + std::to_string(size_ - pos_) + " left");
    return false;
  }

  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  DecodeError error_ = DecodeError::kNone;
  std::string message_;
};

// The X-macros name types and members with their arguments, which parentheses cannot hold.
// NOLINTBEGIN(bugprone-macro-parentheses)
// Put of every record and frame, field by field in the order of the description.
#define ROOM_RECORD(Name)                               \
  [[maybe_unused]] void Put(Writer& w, const Name& v) { \
    [[maybe_unused]] constexpr const char* kOwner = #Name;
#define ROOM_FRAME(Name, code, dir) ROOM_RECORD(Name)
// `type` becomes the name of the Writer method and `name` is both the member and the field name in
// error messages.
#define ROOM_FIELD(type, name) w.type(v.name, kOwner, #name);
// The count goes first, then each record through its own Put. That overload must already be
// declared here, so a record has to stand before whatever lists it in the description.
#define ROOM_LIST(Record, name)          \
  w.Count(v.name.size(), kOwner, #name); \
  for (const auto& e : v.name) Put(w, e);
#define ROOM_END(Name) }
#include "room/room_protocol.def"

// Get of every record and frame; a reader that failed reads nothing more.
#define ROOM_RECORD(Name)                         \
  [[maybe_unused]] void Get(Reader& r, Name& v) { \
    [[maybe_unused]] constexpr const char* kOwner = #Name;
#define ROOM_FRAME(Name, code, dir) ROOM_RECORD(Name)
#define ROOM_FIELD(type, name) r.type(v.name, kOwner, #name);
// The count is a u16, so resize makes at most 65535 entries before their bytes are seen. Reading
// stops at the first entry that fails, and the half-filled list is emptied.
#define ROOM_LIST(Record, name)          \
  v.name.resize(r.Count(kOwner, #name)); \
  for (auto& e : v.name) {               \
    if (r.failed()) break;               \
    Get(r, e);                           \
  }                                      \
  if (r.failed()) v.name.clear();
#define ROOM_END(Name) }
#include "room/room_protocol.def"
// NOLINTEND(bugprone-macro-parentheses)

}  // namespace

// Null for a code that is not in the description. Two frames with the same code would not compile,
// as their case labels would clash.
const char* FrameKindName(uint8_t code) {
  switch (code) {
#define ROOM_FRAME(Name, code, dir) \
  case code:                        \
    return #Name;
#include "room/room_protocol.def"
    default:
      return nullptr;
  }
}

FrameKind KindOf(const Frame& frame) {
  return std::visit(
      [](const auto& f) -> FrameKind {
        using T = std::decay_t<decltype(f)>;
        // An empty variant has no kind byte, so KindOf throws, and EncodeFrame with it, before
        // anything is written.
        if constexpr (std::is_same_v<T, std::monostate>) {
          throw std::invalid_argument("no frame");
        } else {
          return T::kKind;
        }
      },
      frame);
}

std::vector<uint8_t> EncodeFrame(const Frame& frame) {
  Writer w;
  w.u8(static_cast<uint8_t>(KindOf(frame)), "", "");
  std::visit(
      [&](const auto& f) {
        // KindOf has already thrown for monostate, but the visitor must compile for every
        // alternative, and monostate has no Put.
        if constexpr (!std::is_same_v<std::decay_t<decltype(f)>, std::monostate>) Put(w, f);
      },
      frame);
  // Measured after writing, so the kind byte counts towards the limit too.
  if (w.out().size() > kMaxFrameBytes) {
    throw std::length_error(std::string(FrameKindName(static_cast<uint8_t>(KindOf(frame)))) + ": " +
                            std::to_string(w.out().size()) + " bytes, more than the " +
                            std::to_string(kMaxFrameBytes) + " a frame may have");
  }
  // out() returns a reference, so without the move the whole buffer would be copied.
  return std::move(w.out());
}

Decoded DecodeFrame(const uint8_t* data, std::size_t size) {
  Decoded out;
  if (size == 0) {
    out.error = DecodeError::kEmpty;
    out.message = "an empty frame";
    return out;
  }
  // The reader starts behind the kind byte; the empty case has returned above, so size - 1 cannot
  // wrap.
  Reader r(data + 1, size - 1);
  switch (data[0]) {
// The frame is moved into the result even if reading it failed; the check after the switch takes
// it out again.
#define ROOM_FRAME(Name, code, dir) \
  case code: {                      \
    Name f;                         \
    Get(r, f);                      \
    out.frame = std::move(f);       \
    break;                          \
  }
#include "room/room_protocol.def"
    default: {
      static constexpr char kHex[] = "0123456789abcdef";
      out.error = DecodeError::kUnknownKind;
      // One digit for each half of the byte: 0x2a gives '2' and 'a'.
      out.message = std::string("unknown frame kind 0x") + kHex[data[0] >> 4] + kHex[data[0] & 15];
      return out;
    }
  }
  // A frame must use up all its bytes. This is asked only when the fields read well, so that a
  // real read error keeps its own message.
  if (!r.failed() && r.left() != 0) {
    r.Fail(DecodeError::kTrailing, std::to_string(r.left()) + " bytes after its last field");
  }
  if (r.failed()) {
    // Replaces a partly read frame, so an error never comes with usable-looking fields.
    out.frame = std::monostate{};
    out.error = r.error();
    out.message = std::string(FrameKindName(data[0])) + ": " + r.message();
  }
  return out;
}

// Take mine = 5 and my_oldest = 3. Version 7 that still reads from 4 is kReadable, but one that
// reads only from 6 is kOtherTooNew. Version 4 is kReadable and version 2 is kOtherTooOld. The
// newer side's oldest version decides each time.
VersionMatch CompareVersions(const Hello& other, uint16_t mine, uint16_t my_oldest) {
  if (other.version == mine) return VersionMatch::kSame;
  if (other.version > mine && other.oldest_version > mine) return VersionMatch::kOtherTooNew;
  if (other.version < mine && other.version < my_oldest) return VersionMatch::kOtherTooOld;
  return VersionMatch::kReadable;
}

// Fills in this side's version range, the two numbers that CompareVersions reads from the other
// side's hello.
Hello MakeHello(std::string name, std::vector<uint8_t> return_token) {
  Hello hello;
  hello.version = kProtocolVersion;
  hello.oldest_version = kOldestVersion;
  hello.name = std::move(name);
  hello.return_token = std::move(return_token);
  return hello;
}

}  // namespace tob::room
