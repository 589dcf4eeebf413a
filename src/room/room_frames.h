#pragma once
// The frames of a room as C++ types, made from room_protocol.def (the one description of them,
// also read by the page), and their bounds-checked encoding.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tob::room {

#define ROOM_PROTOCOL_VERSION(number) inline constexpr uint16_t kProtocolVersion = number;
#define ROOM_OLDEST_VERSION(number) inline constexpr uint16_t kOldestVersion = number;
#include "room/room_protocol.def"

// The largest frame before sealing: the relay's 64 KiB limit less its envelope (3 bytes) and
// the seal's nonce and tag (room_crypto.h).
inline constexpr std::size_t kMaxFrameBytes = 65536 - 3 - 12 - 16;

enum class Direction : uint8_t { kHostToGuest, kGuestToHost, kBoth };

enum class FrameKind : uint8_t {
#define ROOM_FRAME(Name, code, direction) k##Name = (code),
#include "room/room_protocol.def"
};

// The field types of the description.
using FieldU8 = uint8_t;
using FieldU16 = uint16_t;
using FieldU32 = uint32_t;
using FieldI16 = int16_t;
using FieldText = std::string;  // UTF-8
using FieldBytes = std::vector<uint8_t>;

#define ROOM_FIELD_TYPE_u8 FieldU8
#define ROOM_FIELD_TYPE_u16 FieldU16
#define ROOM_FIELD_TYPE_u32 FieldU32
#define ROOM_FIELD_TYPE_i16 FieldI16
#define ROOM_FIELD_TYPE_text FieldText
#define ROOM_FIELD_TYPE_bytes FieldBytes

#define ROOM_RECORD(Name) struct Name {
#define ROOM_FRAME(Name, code, dir)                         \
  struct Name {                                             \
    static constexpr FrameKind kKind = FrameKind::k##Name;  \
    static constexpr Direction kDirection = Direction::dir; \
    static constexpr const char* kName = #Name;
#define ROOM_FIELD(type, name) ROOM_FIELD_TYPE_##type name{};
#define ROOM_LIST(Record, name) std::vector<Record> name;
#define ROOM_END(Name)                          \
  bool operator==(const Name&) const = default; \
  }                                             \
  ;
#include "room/room_protocol.def"

// Any frame; monostate is no frame.
using Frame = std::variant<std::monostate
#define ROOM_FRAME(Name, code, direction) , Name
#include "room/room_protocol.def"
                           >;

// What a Notice's code says; its text is what the guest shows.
enum class NoticeCode : uint8_t {
  kText = 0,           // a line to show as it is
  kInputDropped = 1,   // the guest's input did not count: it is not that guest's turn
  kRemoved = 2,        // the host removed the guest from the room
  kVersionTooOld = 3,  // the other side cannot read this side's frames
};

// The kind's name ("PictureBox"), or nullptr for a code that is no kind.
const char* FrameKindName(uint8_t code);
FrameKind KindOf(const Frame& frame);

// The frame's bytes. Throws std::length_error naming the field when a text, bytes or list is
// longer than its count can say, or the whole is longer than kMaxFrameBytes.
std::vector<uint8_t> EncodeFrame(const Frame& frame);

enum class DecodeError : uint8_t {
  kNone,
  kEmpty,        // no bytes at all
  kUnknownKind,  // a kind this version does not know: a newer side's, to skip or to say
  kTruncated,    // ends inside a field
  kTrailing,     // bytes after the last field
  kBadText,      // a text field that is not UTF-8
};

struct Decoded {
  Frame frame;  // monostate unless error is kNone
  DecodeError error = DecodeError::kNone;
  std::string message;  // what failed, and where: "Seats: Seat.name: 3 bytes wanted, 1 left"
};
Decoded DecodeFrame(const uint8_t* data, std::size_t size);
inline Decoded DecodeFrame(const std::vector<uint8_t>& bytes) {
  return DecodeFrame(bytes.data(), bytes.size());
}

// What a side makes of the other's Hello.
enum class VersionMatch : uint8_t {
  kSame,         // both speak the same version
  kReadable,     // different, but this side reads the other's frames as they are
  kOtherTooNew,  // the other side is newer than this one can read: this side must be updated
  kOtherTooOld,  // the other side is older than this one still writes for: it must be updated
};
VersionMatch CompareVersions(const Hello& other, uint16_t mine = kProtocolVersion,
                             uint16_t my_oldest = kOldestVersion);

// This side's Hello.
Hello MakeHello(std::string name, std::vector<uint8_t> return_token);

}  // namespace tob::room
