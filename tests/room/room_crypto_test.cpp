// The seal of a room's frames: AES-256-GCM as WebCrypto does it, checked against published test
// vectors (which the page's check uses too), and the refusals of the receiver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "room/room_crypto.h"

namespace tob::room {
namespace {

std::vector<uint8_t> Hex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// The AES-256 cases of the published AES-GCM test vectors (McGrew and Viega), numbered as
// there: with no data, with data, and with additional data and a length not a whole block.
struct Vector {
  int number;
  const char* key;
  const char* iv;
  const char* aad;
  const char* plain;
  const char* sealed;  // ciphertext, then the tag
};
const Vector kVectors[] = {
    {13, "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {14, "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "00000000000000000000000000000000",
     "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"},
    {16, "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
     "cafebabefacedbaddecaf888", "feedfacedeadbeeffeedfacedeadbeefabaddad2",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b39",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
     "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662"
     "76fc6ece0f4e1768cddf8853bb2d551b"},
};

TEST(RoomCrypto, AesGcmGivesThePublishedVectorsBothWays) {
  for (const Vector& v : kVectors) {
    const auto key = Hex(v.key), iv = Hex(v.iv), aad = Hex(v.aad), plain = Hex(v.plain);
    EXPECT_EQ(AesGcmSeal(key, iv, aad, plain), Hex(v.sealed)) << "test case " << v.number;
    EXPECT_EQ(AesGcmOpen(key, iv, aad, Hex(v.sealed)), plain) << "test case " << v.number;
  }
}

TEST(RoomCrypto, AnyChangedByteOfAVectorIsRefused) {
  const Vector& v = kVectors[2];
  const auto key = Hex(v.key), iv = Hex(v.iv), aad = Hex(v.aad), sealed = Hex(v.sealed);
  for (std::size_t i = 0; i < sealed.size(); ++i) {
    std::vector<uint8_t> bad = sealed;
    bad[i] ^= 0x01;
    EXPECT_FALSE(AesGcmOpen(key, iv, aad, bad)) << "byte " << i;
  }
  std::vector<uint8_t> other_aad = aad;
  other_aad.back() ^= 0x80;
  EXPECT_FALSE(AesGcmOpen(key, iv, other_aad, sealed));
  EXPECT_FALSE(AesGcmOpen(key, iv, aad, std::vector<uint8_t>(sealed.begin(), sealed.end() - 1)));
  EXPECT_THROW(AesGcmSeal(std::vector<uint8_t>(16), iv, aad, {}), std::invalid_argument);
}

class SealedFrames : public ::testing::Test {
 protected:
  RoomKey key = NewRoomKey();
  RoomId room = NewRoomId();
  std::vector<uint8_t> frame{0x20, 0x1C, 0x0D};
};

TEST_F(SealedFrames, TheNonceIsTheSenderAndItsCounterAndTheRoomIsTheData) {
  FrameSealer sealer(key, room, 0x01020304);
  sealer.Seal(frame);
  const std::vector<uint8_t> second = sealer.Seal(frame);
  ASSERT_EQ(second.size(), frame.size() + kSealBytes);
  EXPECT_EQ(std::vector<uint8_t>(second.begin(), second.begin() + 12),
            (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 2}));
  // What WebCrypto's decrypt with that IV and the room id as additional data gives.
  EXPECT_EQ(AesGcmOpen(key, std::span(second).first(12), room, std::span(second).subspan(12)),
            frame);
}

TEST_F(SealedFrames, TheReceiverOpensEachSendersFramesInOrderOnce) {
  FrameSealer ann(key, room, 7), bob(key, room, 8);
  FrameOpener opener(key, room);
  const auto a1 = ann.Seal(frame), a2 = ann.Seal(frame), a3 = ann.Seal(frame);
  const auto b1 = bob.Seal(frame);
  EXPECT_EQ(opener.Open(a1).error, OpenError::kNone);
  EXPECT_EQ(opener.Open(b1).error, OpenError::kNone);  // each sender counts on its own
  const Opened third = opener.Open(a3);
  EXPECT_EQ(third.error, OpenError::kNone);
  EXPECT_EQ(third.sender_id, 7u);
  EXPECT_EQ(third.counter, 3u);
  EXPECT_EQ(third.frame, frame);
  const Opened late = opener.Open(a2);  // held back, then sent after a later one
  EXPECT_EQ(late.error, OpenError::kReplayed);
  EXPECT_NE(late.message.find("out of order"), std::string::npos) << late.message;
  EXPECT_TRUE(late.frame.empty());
  EXPECT_EQ(opener.Open(a3).error, OpenError::kReplayed);
  EXPECT_EQ(opener.Open(b1).error, OpenError::kReplayed);
}

TEST_F(SealedFrames, ChangedForeignOrShortFramesAreRefusedWithoutMovingTheCounter) {
  FrameSealer ann(key, room, 7);
  FrameOpener opener(key, room);
  const auto good = ann.Seal(frame);
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::vector<uint8_t> bad = good;
    bad[i] ^= 0x40;
    const Opened o = opener.Open(bad);
    // A changed counter is a changed nonce: the tag catches it before the counter is believed.
    EXPECT_EQ(o.error, OpenError::kForged) << "byte " << i;
    EXPECT_TRUE(o.frame.empty());
  }
  FrameSealer other_room(key, NewRoomId(), 7);
  EXPECT_EQ(opener.Open(other_room.Seal(frame)).error, OpenError::kForged);
  FrameSealer other_key(NewRoomKey(), room, 9);
  EXPECT_EQ(opener.Open(other_key.Seal(frame)).error, OpenError::kForged);
  EXPECT_EQ(opener.Open(std::span(good).first(kSealBytes - 1)).error, OpenError::kTooShort);
  // None of those moved sender 7's counter: its first real frame still opens.
  EXPECT_EQ(opener.Open(good).error, OpenError::kNone);
}

TEST_F(SealedFrames, MadeUpSendersCannotGrowTheReceiverWithoutBound) {
  FrameOpener opener(key, room);
  for (uint32_t id = 1; id <= FrameOpener::kMaxSenders; ++id) {
    ASSERT_EQ(opener.Open(FrameSealer(key, room, id).Seal(frame)).error, OpenError::kNone);
  }
  EXPECT_EQ(opener.Open(FrameSealer(key, room, 99999).Seal(frame)).error,
            OpenError::kTooManySenders);
}

TEST(RoomCrypto, RandomValuesDifferAndSenderIdsAreNeverZero) {
  EXPECT_NE(NewRoomKey(), NewRoomKey());
  EXPECT_NE(NewRoomId(), NewRoomId());
  for (int i = 0; i < 100; ++i) EXPECT_NE(NewSenderId(), 0u);
}

}  // namespace
}  // namespace tob::room
