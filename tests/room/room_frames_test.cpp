// The frames of room_protocol.def: every kind goes through its bytes and back, and every way a
// frame can be damaged is refused with the field it failed at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "room/room_frames.h"
#include "sample_frames.h"

namespace tob::room {
namespace {

// Sends frames through EncodeFrame and DecodeFrame and pins down the byte layout, the decoder's
// errors and the encoder's limits. OneOfEach supplies the samples for the round trip and for the
// truncation test, so a frame kind gets both checks by being added there. Exact bytes are written
// out for a few frames, since a round trip alone would not notice a layout changed on both sides
// at once. The last test covers how two sides compare the versions in their Hello frames.
TEST(RoomFrames, EveryKindComesBackAsItWent) {
  for (const Frame& frame : OneOfEach()) {
    const std::vector<uint8_t> bytes = EncodeFrame(frame);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], static_cast<uint8_t>(KindOf(frame)));
    const Decoded back = DecodeFrame(bytes);
    EXPECT_EQ(back.error, DecodeError::kNone) << back.message;
    EXPECT_EQ(back.frame, frame) << FrameKindName(bytes[0]);
  }
}

TEST(RoomFrames, NumbersAreBigEndianAndCountsComeFirst) {
  EXPECT_EQ(EncodeFrame(Key{0x1C0D}), (std::vector<uint8_t>{0x20, 0x1C, 0x0D}));
  // -2 is sent as two's complement, 0xFFFE, and 300 as 0x012C, high byte first.
  EXPECT_EQ(EncodeFrame(Pointer{-2, 300, 1}),
            (std::vector<uint8_t>{0x21, 0xFF, 0xFE, 0x01, 0x2C, 0x01}));
  EXPECT_EQ(EncodeFrame(Notice{2, "ab"}), (std::vector<uint8_t>{0x10, 2, 0, 2, 'a', 'b'}));
  // A list has a two-byte count, here 0, 1, and each text in it a two-byte length of its own: seat
  // bytes 1 and 2, then 0, 1 and 'C'.
  EXPECT_EQ(EncodeFrame(Seats{{{1, 2, "C"}}}), (std::vector<uint8_t>{0x18, 0, 1, 1, 2, 0, 1, 'C'}));
}

TEST(RoomFrames, AFrameCutShortAnywhereIsRefusedNamingItsField) {
  for (const Frame& frame : OneOfEach()) {
    const std::vector<uint8_t> bytes = EncodeFrame(frame);
    // Starts at 1 because no bytes at all is kEmpty, and stops before the full size, which would
    // decode.
    for (std::size_t n = 1; n < bytes.size(); ++n) {
      const Decoded cut = DecodeFrame(bytes.data(), n);
      EXPECT_EQ(cut.error, DecodeError::kTruncated) << FrameKindName(bytes[0]) << " cut at " << n;
      EXPECT_NE(cut.message.find(FrameKindName(bytes[0])), std::string::npos) << cut.message;
      // A refused frame leaves the first alternative, the one a default Frame holds, so no
      // half-read fields reach the caller.
      EXPECT_EQ(cut.frame.index(), 0u);
    }
  }
  EXPECT_EQ(DecodeFrame(nullptr, 0).error, DecodeError::kEmpty);
}

TEST(RoomFrames, DamageOtherThanLengthIsRefusedWithWhatWasWrong) {
  struct Case {
    std::vector<uint8_t> bytes;
    DecodeError error;
    const char* says;
  };
  // In the PictureBox case the kind, four u16 and the encoding take 10 bytes; the count 0xFFFF
  // then asks for 65535 pixel bytes where one is left. The claimed count has to be checked against
  // what remains before anything is read.
  const Case cases[] = {
      {{0x20, 0x1C, 0x0D, 0x00}, DecodeError::kTrailing, "Key: 1 bytes after"},
      {{0x7E, 1, 2}, DecodeError::kUnknownKind, "unknown frame kind 0x7e"},
      {{0x10, 1, 0, 2, 0xC3, 0x28}, DecodeError::kBadText, "Notice.text: not UTF-8"},
      {{0x10, 1, 0, 2, 0xC0, 0x80}, DecodeError::kBadText, "overlong"},  // an overlong NUL
      {{0x10, 1, 0, 3, 0xED, 0xA0, 0x80}, DecodeError::kBadText, "surrogate"},
      {{0x10, 1, 0, 1, 0xE2}, DecodeError::kBadText, "sequence cut"},
      {{0x13, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0xFF, 0xFF, 1},
       DecodeError::kTruncated,
       "PictureBox.pixels: 65535 bytes wanted, 1 left"},
      {{0x15, 0, 0x12, 0x34}, DecodeError::kTruncated, "Mark.shape"},  // a list longer than sent
  };
  for (const Case& c : cases) {
    const Decoded d = DecodeFrame(c.bytes);
    EXPECT_EQ(d.error, c.error) << c.says << ": " << d.message;
    // For kBadText only the error code is compared; says then serves as the label of a failure.
    if (c.error != DecodeError::kBadText) {
      EXPECT_NE(d.message.find(c.says), std::string::npos) << d.message;
    }
  }
}

TEST(RoomFrames, WhatCannotBeCountedIsRefusedWhenEncoding) {
  // A text's length is a u16, at most 65535, so 70000 characters cannot be counted.
  EXPECT_THROW(EncodeFrame(Notice{0, std::string(70000, 'x')}), std::length_error);
  // The pixels alone fill the limit here, so the 12 bytes before them push the frame over it.
  PictureBox big{0, 0, 640, 350, 0, std::vector<uint8_t>(kMaxFrameBytes, 0)};
  EXPECT_THROW(EncodeFrame(big), std::length_error);
  big.pixels.resize(kMaxFrameBytes - 12);  // kind, four u16, encoding, count: the largest box
  EXPECT_EQ(EncodeFrame(big).size(), kMaxFrameBytes);
  // A default Frame has no kind to write, which is a different error from one that is too long.
  EXPECT_THROW(EncodeFrame(Frame{}), std::invalid_argument);
}

TEST(RoomFrames, VersionsSayWhichSideMustBeUpdated) {
  auto hello = [](uint16_t version, uint16_t oldest) {
    Hello h;
    h.version = version;
    h.oldest_version = oldest;
    return h;
  };
  // Mine: version 3, still talking with 2.
  EXPECT_EQ(CompareVersions(hello(3, 2), 3, 2), VersionMatch::kSame);
  // Each side must be no older than the other's oldest. Version 4 still reads 3, which is mine; 5
  // reads back only to 4, so it is too new. Version 2 is just my oldest, and 1 falls below it.
  EXPECT_EQ(CompareVersions(hello(4, 3), 3, 2), VersionMatch::kReadable);
  EXPECT_EQ(CompareVersions(hello(5, 4), 3, 2), VersionMatch::kOtherTooNew);
  EXPECT_EQ(CompareVersions(hello(2, 1), 3, 2), VersionMatch::kReadable);
  EXPECT_EQ(CompareVersions(hello(1, 1), 3, 2), VersionMatch::kOtherTooOld);
  // A Hello of any later version still reads as one: its first fields never move.
  std::vector<uint8_t> newer = EncodeFrame(hello(9, 9));
  const Decoded d = DecodeFrame(newer);
  // std::get throws if the frame is not a Hello, so decoding must have succeeded first.
  ASSERT_EQ(d.error, DecodeError::kNone);
  // Without explicit versions the comparison uses this build's own, which must stay below 9 for
  // this result.
  EXPECT_EQ(CompareVersions(std::get<Hello>(d.frame)), VersionMatch::kOtherTooNew);
}

}  // namespace
}  // namespace tob::room
