#pragma once
// The end-to-end seal of a room's frames: AES-256-GCM under the room's key, which the host makes
// and carries in the invitation's fragment (room_link.h), so the relay never has it.
//
// A sealed frame, as WebCrypto's AES-GCM makes and opens it (12-byte IV, 128-bit tag appended):
//
//   nonce (12 bytes)  = sender id (u32, big-endian) | counter (u64, big-endian)
//   ciphertext        as long as the frame
//   tag (16 bytes)
//
// with the room id (16 bytes) as the additional data, so a frame cannot be moved to another
// room. Each side picks a random sender id whenever it connects and counts its frames from 1;
// the receiver keeps the last counter of every sender and refuses one that does not increase, so
// a frame replayed, or held back and sent after a later one, is refused as well as any change.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tob::room {

inline constexpr std::size_t kKeyBytes = 32;
inline constexpr std::size_t kRoomIdBytes = 16;
inline constexpr std::size_t kNonceBytes = 12;
inline constexpr std::size_t kTagBytes = 16;
inline constexpr std::size_t kSealBytes = kNonceBytes + kTagBytes;

using RoomKey = std::array<uint8_t, kKeyBytes>;
using RoomId = std::array<uint8_t, kRoomIdBytes>;

// From the system's random source (OpenSSL's RAND_bytes); throws std::runtime_error if it fails.
RoomKey NewRoomKey();
RoomId NewRoomId();
uint32_t NewSenderId();  // never 0
void RandomBytes(std::span<uint8_t> out);

// Plain AES-256-GCM with a 12-byte IV: ciphertext with the tag appended, as WebCrypto gives it.
std::vector<uint8_t> AesGcmSeal(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                std::span<const uint8_t> aad, std::span<const uint8_t> plain);
// The plaintext, or nullopt when the tag does not match (any change, the wrong key or data).
std::optional<std::vector<uint8_t>> AesGcmOpen(std::span<const uint8_t> key,
                                               std::span<const uint8_t> iv,
                                               std::span<const uint8_t> aad,
                                               std::span<const uint8_t> sealed);

class FrameSealer {
 public:
  FrameSealer(const RoomKey& key, const RoomId& room, uint32_t sender_id);
  std::vector<uint8_t> Seal(std::span<const uint8_t> frame);
  uint32_t sender_id() const { return sender_id_; }
  uint64_t last_counter() const { return counter_; }

 private:
  RoomKey key_;
  RoomId room_;
  uint32_t sender_id_;
  uint64_t counter_ = 0;
};

enum class OpenError : uint8_t {
  kNone,
  kTooShort,       // shorter than a nonce and a tag
  kForged,         // the tag does not match: changed on the way, or not sealed with this key
  kReplayed,       // counter not above the sender's last one: a replay, or out of order
  kTooManySenders  // more senders than a room can have had (a flood of made-up ones)
};

struct Opened {
  OpenError error = OpenError::kNone;
  std::string message;  // why it was refused, in words
  uint32_t sender_id = 0;
  uint64_t counter = 0;
  std::vector<uint8_t> frame;
};

class FrameOpener {
 public:
  static constexpr std::size_t kMaxSenders = 4096;

  FrameOpener(const RoomKey& key, const RoomId& room);
  // Checks the tag first, so that a forged frame never moves a sender's counter.
  Opened Open(std::span<const uint8_t> sealed);

 private:
  RoomKey key_;
  RoomId room_;
  std::map<uint32_t, uint64_t> last_counter_;
};

}  // namespace tob::room
