#pragma once
// The little the relay reads of a room's traffic: who joins which room, who comes and goes, and
// to whom a frame goes. Every WebSocket message between a member and the relay is one binary
// envelope:
//
//   u8 envelope version (kEnvelopeVersion), u8 type, then the type's fields
//
// From a member to the relay:
//   0x01 JoinAsHost   room id (16 bytes), host token (16 bytes)
//   0x02 JoinAsGuest  room id (16 bytes)
//   0x03 Send         u8 to (a member id, or kEveryone), then the sealed frame
//   0x04 Remove       u8 member id (the host only): the relay closes that member's connection
// From the relay to a member:
//   0x81 Joined       u8 your member id, u8 count, then count x (u8 member id, u8 role)
//   0x82 MemberJoined u8 member id, u8 role
//   0x83 MemberLeft   u8 member id
//   0x84 Deliver      u8 from (member id), then the sealed frame as it was sent
//
// The host makes the room id (random, 128 bits) and a host token it keeps; the first JoinAsHost
// of an id opens the room, and a later one with the same token takes the host's place (a reload,
// a new connection after a drop, a relay that restarted and lost its rooms). The host is always
// member 0; guests get ids from 1 to 254 in turn, so that an id is not given again soon.
// Everything after Send's and Deliver's first bytes is opaque to the relay (room_crypto.h seals
// it).
//
// The relay refuses by closing the connection with one of the codes below and its words as the
// reason; the page's CloseEvent has both.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "room/room_crypto.h"

namespace tob::room {

inline constexpr uint8_t kEnvelopeVersion = 1;
inline constexpr uint8_t kHostMember = 0;
inline constexpr uint8_t kEveryone = 0xFF;
// The largest WebSocket message the relay takes: envelope and sealed frame.
inline constexpr std::size_t kMaxEnvelopeBytes = 64 * 1024;
inline constexpr std::size_t kHostTokenBytes = 16;
using HostToken = std::array<uint8_t, kHostTokenBytes>;

enum class Role : uint8_t { kHost = 1, kGuest = 2 };

// Why the relay closed a connection: the name (for /metrics), the WebSocket close code, the
// words. 1000-1015 are WebSocket's own codes, 4000-4999 the private ones.
#define TOB_RELAY_CLOSE_REASONS(X)                                                           \
  X(kRelayStopping, "relay_stopping", 1001, "the relay is stopping")                         \
  X(kTooBig, "too_big", 1009, "a message over 64 KiB")                                       \
  X(kBadEnvelope, "bad_envelope", 4000, "a message the relay cannot read")                   \
  X(kEnvelopeVersion, "envelope_version", 4001, "a relay envelope of another version")       \
  X(kOtherHost, "other_host", 4003, "the room has another host")                             \
  X(kUnknownRoom, "unknown_room", 4004, "no such room (not open, or closed)")                \
  X(kIdleRoom, "idle_room", 4008, "the room was idle too long")                              \
  X(kRoomFull, "room_full", 4009, "the room is full")                                        \
  X(kReplaced, "replaced", 4010, "the host joined again on another connection")              \
  X(kRemoved, "removed", 4011, "removed from the room by its host")                          \
  X(kJoinTimeout, "join_timeout", 4012, "no join in time")                                   \
  X(kSlowReader, "slow_reader", 4013, "too much waiting to be sent: the reader is too slow") \
  X(kRateLimit, "rate_limit", 4029, "too many messages too fast")                            \
  X(kTooManyConnections, "too_many_connections", 4030, "the relay has too many connections")

enum class CloseReason : uint8_t {
#define TOB_X(id, name, code, words) id,
  TOB_RELAY_CLOSE_REASONS(TOB_X)
#undef TOB_X
};
inline constexpr int kCloseReasonCount = 0
#define TOB_X(id, name, code, words) +1  // NOLINT(bugprone-macro-parentheses): a sum
    TOB_RELAY_CLOSE_REASONS(TOB_X)
#undef TOB_X
    ;

const char* CloseReasonName(CloseReason reason);
uint16_t CloseCode(CloseReason reason);
const char* CloseWords(CloseReason reason);
std::optional<CloseReason> CloseReasonOfCode(uint16_t code);

enum class EnvelopeType : uint8_t {
  kJoinAsHost = 0x01,
  kJoinAsGuest = 0x02,
  kSend = 0x03,
  kRemove = 0x04,
  kJoined = 0x81,
  kMemberJoined = 0x82,
  kMemberLeft = 0x83,
  kDeliver = 0x84,
};

struct JoinAsHost {
  RoomId room{};
  HostToken token{};
};
struct JoinAsGuest {
  RoomId room{};
};
struct Send {
  uint8_t to = kEveryone;
  std::vector<uint8_t> frame;
};
struct Remove {
  uint8_t member = 0;
};
struct MemberInfo {
  uint8_t id = 0;
  Role role = Role::kGuest;
  bool operator==(const MemberInfo&) const = default;
};
struct Joined {
  uint8_t you = 0;
  std::vector<MemberInfo> members;  // the others already in the room
};
struct MemberJoined {
  MemberInfo member;
};
struct MemberLeft {
  uint8_t member = 0;
};
struct Deliver {
  uint8_t from = 0;
  std::vector<uint8_t> frame;
};

using Envelope =
    std::variant<JoinAsHost, JoinAsGuest, Send, Remove, Joined, MemberJoined, MemberLeft, Deliver>;

std::vector<uint8_t> EncodeEnvelope(const Envelope& envelope);

struct ParsedEnvelope {
  std::optional<Envelope> envelope;
  CloseReason refusal = CloseReason::kBadEnvelope;  // when envelope is empty
  std::string message;
};
ParsedEnvelope ParseEnvelope(std::span<const uint8_t> bytes);

// The bytes of a Deliver of a Send's frame, made without parsing the Send first: the relay
// forwards each frame with one copy. nullopt when `send` is not a Send of this version.
std::optional<std::vector<uint8_t>> DeliverOfSend(std::span<const uint8_t> send, uint8_t from);

}  // namespace tob::room
