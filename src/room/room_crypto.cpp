/*
 * Seals and opens frames with AES-256-GCM through OpenSSL's EVP calls. FrameSealer builds a nonce
 * from its sender id and a rising counter, binds the room id as additional data, and puts the
 * nonce ahead of ciphertext and tag. FrameOpener takes the nonce back out, checks the tag, and
 * only then compares the counter with the last one accepted from that sender. Both change their
 * counters without a lock, so calls on one object must not overlap. Wrong key sizes and library
 * failures throw; a bad frame comes back as an OpenError.
 */
#include "room/room_crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace tob::room {
namespace {

// Frees the context on every way out, including the throws between its creation and the end of a
// call.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

Ctx NewCtx() {
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::runtime_error("AES-GCM: no cipher context");
  return ctx;
}

// OpenSSL gets the key and IV as bare pointers and reads their full fixed lengths, so a shorter
// span would be read past its end.
void CheckSizes(std::span<const uint8_t> key, std::span<const uint8_t> iv) {
  if (key.size() != kKeyBytes || iv.size() != kNonceBytes) {
    throw std::invalid_argument("AES-GCM: a 32-byte key and a 12-byte IV are needed");
  }
}

// The EVP calls take int lengths; a larger size would turn negative or be cut off in the cast.
int Len(std::size_t n) {
  if (n > 0x7FFFFFFF) throw std::length_error("AES-GCM: more than 2 GiB at once");
  return static_cast<int>(n);
}

// OpenSSL takes no null pointer for an empty span's data.
const unsigned char* Data(std::span<const uint8_t> s) {
  static const unsigned char kNone = 0;
  return s.empty() ? &kNone : s.data();
}

// Fills from the last byte backwards, lowest bits first: 0x0102 in 4 bytes gives 00 00 01 02. Bits
// above the given width are dropped.
void PutBigEndian(uint8_t* out, uint64_t v, int bytes) {
  for (int k = bytes - 1; k >= 0; --k) {
    out[k] = static_cast<uint8_t>(v);
    v >>= 8;
  }
}

uint64_t GetBigEndian(const uint8_t* in, int bytes) {
  uint64_t v = 0;
  for (int k = 0; k < bytes; ++k) v = v << 8 | in[k];
  return v;
}

}  // namespace

void RandomBytes(std::span<uint8_t> out) {
  if (!out.empty() && RAND_bytes(out.data(), Len(out.size())) != 1) {
    throw std::runtime_error("the system's random source failed");
  }
}

RoomKey NewRoomKey() {
  RoomKey key;
  RandomBytes(key);
  return key;
}

RoomId NewRoomId() {
  RoomId id;
  RandomBytes(id);
  return id;
}

// Draws again on 0, which keeps the promise that a sender id is never 0.
uint32_t NewSenderId() {
  for (;;) {
    std::array<uint8_t, 4> b;
    RandomBytes(b);
    const auto id = static_cast<uint32_t>(GetBigEndian(b.data(), 4));
    if (id != 0) return id;
  }
}

std::vector<uint8_t> AesGcmSeal(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                std::span<const uint8_t> aad, std::span<const uint8_t> plain) {
  CheckSizes(key, iv);
  Ctx ctx = NewCtx();
  std::vector<uint8_t> out(plain.size() + kTagBytes);
  int n = 0;
  int total = 0;
  // Each step runs only if the ones before it succeeded. GCM needs this order: key and IV,
  // additional data, text, final, and then the tag can be fetched.
  bool ok = EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), iv.data()) == 1;
  // A null output pointer tells OpenSSL that these bytes are additional data: authenticated, but
  // not written out.
  ok = ok && EVP_EncryptUpdate(ctx.get(), nullptr, &n, Data(aad), Len(aad.size())) == 1;
  ok = ok && EVP_EncryptUpdate(ctx.get(), out.data(), &n, Data(plain), Len(plain.size())) == 1;
  total = n;
  // GCM pads nothing, so final adds 0 bytes and the tag lands right behind the ciphertext, in the
  // kTagBytes reserved above.
  ok = ok && EVP_EncryptFinal_ex(ctx.get(), out.data() + total, &n) == 1;
  total += n;
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                                 out.data() + total) == 1;
  if (!ok || static_cast<std::size_t>(total) != plain.size()) {
    throw std::runtime_error("AES-GCM: sealing failed");
  }
  return out;
}

std::optional<std::vector<uint8_t>> AesGcmOpen(std::span<const uint8_t> key,
                                               std::span<const uint8_t> iv,
                                               std::span<const uint8_t> aad,
                                               std::span<const uint8_t> sealed) {
  CheckSizes(key, iv);
  // Exactly 16 bytes is still valid: a tag over an empty plaintext.
  if (sealed.size() < kTagBytes) return std::nullopt;
  const std::size_t length = sealed.size() - kTagBytes;
  Ctx ctx = NewCtx();
  std::vector<uint8_t> plain(length);
  // The tag is copied: OpenSSL's control call takes a pointer it may write through.
  std::array<uint8_t, kTagBytes> tag;
  std::copy(sealed.begin() + static_cast<std::ptrdiff_t>(length), sealed.end(), tag.begin());
  int n = 0;
  bool ok = EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), iv.data()) == 1;
  ok = ok && EVP_DecryptUpdate(ctx.get(), nullptr, &n, Data(aad), Len(aad.size())) == 1;
  ok = ok && EVP_DecryptUpdate(ctx.get(), plain.data(), &n, Data(sealed), Len(length)) == 1;
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes),
                                 tag.data()) == 1;
  // Final fails exactly when the tag does not match: nothing decrypted is handed out then.
  ok = ok && EVP_DecryptFinal_ex(ctx.get(), plain.data() + n, &n) == 1;
  if (!ok) return std::nullopt;
  return plain;
}

FrameSealer::FrameSealer(const RoomKey& key, const RoomId& room, uint32_t sender_id)
    : key_(key), room_(room), sender_id_(sender_id) {}

std::vector<uint8_t> FrameSealer::Seal(std::span<const uint8_t> frame) {
  // A nonce used twice under one key breaks GCM, so the sealer stops rather than let the counter
  // wrap round to old values.
  if (counter_ == UINT64_MAX) throw std::runtime_error("a sender's counter ran out");
  // Counting before use gives the first frame number 1. If sealing throws, that number is spent,
  // which does no harm, as the opener accepts gaps.
  ++counter_;
  std::array<uint8_t, kNonceBytes> nonce;
  // Sender 7's first frame gets 00 00 00 07, then seven zero bytes and 01.
  PutBigEndian(nonce.data(), sender_id_, 4);
  PutBigEndian(nonce.data() + 4, counter_, 8);
  std::vector<uint8_t> sealed(nonce.begin(), nonce.end());
  const std::vector<uint8_t> body = AesGcmSeal(key_, nonce, room_, frame);
  sealed.insert(sealed.end(), body.begin(), body.end());
  return sealed;
}

FrameOpener::FrameOpener(const RoomKey& key, const RoomId& room) : key_(key), room_(room) {}

Opened FrameOpener::Open(std::span<const uint8_t> sealed) {
  Opened out;
  // 28 bytes, a nonce and a tag, is the least that can be split up below; exactly 28 is a sealed
  // empty frame.
  if (sealed.size() < kSealBytes) {
    out.error = OpenError::kTooShort;
    out.message = "a sealed frame of " + std::to_string(sealed.size()) + " bytes, fewer than " +
                  std::to_string(kSealBytes);
    return out;
  }
  // Read before the tag is checked, so with kForged these two are only what the bytes claim.
  out.sender_id = static_cast<uint32_t>(GetBigEndian(sealed.data(), 4));
  out.counter = GetBigEndian(sealed.data() + 4, 8);
  std::optional<std::vector<uint8_t>> plain =
      AesGcmOpen(key_, sealed.first(kNonceBytes), room_, sealed.subspan(kNonceBytes));
  if (!plain) {
    out.error = OpenError::kForged;
    out.message = "a frame changed on its way, or not sealed with this room's key";
    return out;
  }
  const auto last = last_counter_.find(out.sender_id);
  // The counter must rise, but may skip: after frame 5, frames 5 and 4 are refused and 9 is
  // accepted.
  if (last != last_counter_.end() && out.counter <= last->second) {
    out.error = OpenError::kReplayed;
    out.message = "frame " + std::to_string(out.counter) + " of sender " +
                  std::to_string(out.sender_id) + " after frame " + std::to_string(last->second) +
                  ": a replay, or out of order";
    return out;
  }
  // Only a sender not yet known is held to the limit; known ones go on when the map is full.
  // Entries are never removed, so each fresh sender id takes a place for the opener's whole life.
  if (last == last_counter_.end() && last_counter_.size() >= kMaxSenders) {
    out.error = OpenError::kTooManySenders;
    out.message = "more than " + std::to_string(kMaxSenders) + " senders in one room";
    return out;
  }
  // Recorded only after every check has passed, so a refused frame leaves the map as it was.
  last_counter_[out.sender_id] = out.counter;
  out.frame = std::move(*plain);
  return out;
}

}  // namespace tob::room
