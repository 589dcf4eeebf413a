// The envelope the relay reads: each type through its bytes and back, the refusals, and the
// forwarding of a send without parsing it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "room/relay_envelope.h"

namespace tob::room {
namespace {

// Checks the byte form of envelopes from both directions: values are encoded, parsed and encoded
// again, and hand-written bytes are refused with the CloseReason expected for them. The shortcut
// that turns a send into a deliver is held to the same bytes as the ordinary encoder. The last
// test ties every CloseReason to a code and a name of its own, and each code back to its reason.
TEST(RelayEnvelope, EveryTypeComesBackAsItWent) {
  const RoomId room = NewRoomId();
  HostToken token;
  RandomBytes(token);
  // Includes the empty forms, a send without a frame and a join without members, beside a payload
  // of 1000 bytes.
  const Envelope kAll[] = {
      JoinAsHost{room, token},
      JoinAsGuest{room},
      Send{3, {9, 8, 7}},
      Send{kEveryone, {}},
      Remove{5},
      Joined{2, {{0, Role::kHost}, {1, Role::kGuest}}},
      Joined{0, {}},
      MemberJoined{{4, Role::kGuest}},
      MemberLeft{4},
      Deliver{0, std::vector<uint8_t>(1000, 0x5A)},
  };
  for (const Envelope& e : kAll) {
    const std::vector<uint8_t> bytes = EncodeEnvelope(e);
    EXPECT_EQ(bytes[0], kEnvelopeVersion);
    const ParsedEnvelope back = ParseEnvelope(bytes);
    ASSERT_TRUE(back.envelope) << back.message;
    // Comparing bytes covers every encoded field without needing equality on the envelope types;
    // the index check after it confirms that the same alternative came back.
    EXPECT_EQ(EncodeEnvelope(*back.envelope), bytes);
    EXPECT_EQ(back.envelope->index(), e.index());
  }
}

TEST(RelayEnvelope, WhatItCannotReadIsRefusedWithTheReasonToCloseFor) {
  struct Case {
    std::vector<uint8_t> bytes;
    CloseReason reason;
  };
  // The bytes start with the version, then the type. Versions 2 and 0 are refused as
  // kEnvelopeVersion, while faults under version 1 give kBadEnvelope. The host's join should hold
  // 2 + 16 + 16 bytes, so 17 for the token is one too many; {1, 0x04, 1, 2} likewise has a byte
  // after the member to remove.
  const Case kCases[] = {
      {{}, CloseReason::kBadEnvelope},
      {{1}, CloseReason::kBadEnvelope},
      {{2, 0x03, 0}, CloseReason::kEnvelopeVersion},
      {{0, 0x03, 0}, CloseReason::kEnvelopeVersion},
      {{1, 0x77}, CloseReason::kBadEnvelope},
      {{1, 0x02, 1, 2, 3}, CloseReason::kBadEnvelope},                    // a room id cut short
      {std::vector<uint8_t>(2 + 16 + 17, 1), CloseReason::kBadEnvelope},  // a host's join too long
      {{1, 0x03}, CloseReason::kBadEnvelope},  // a send without its address
      {{1, 0x04, 1, 2}, CloseReason::kBadEnvelope},
      {{1, 0x81, 0, 2, 1, 2}, CloseReason::kBadEnvelope},  // says two members, has one
  };
  for (const Case& c : kCases) {
    const ParsedEnvelope p = ParseEnvelope(c.bytes);
    EXPECT_FALSE(p.envelope);
    EXPECT_EQ(p.refusal, c.reason) << p.message;
    EXPECT_FALSE(p.message.empty());
  }
}

TEST(RelayEnvelope, ASendBecomesADeliverFromItsSenderByteForByte) {
  const std::vector<uint8_t> frame{0xDE, 0xAD, 0xBE, 0xEF};
  const std::vector<uint8_t> send = EncodeEnvelope(Send{kEveryone, frame});
  EXPECT_EQ(DeliverOfSend(send, 6), EncodeEnvelope(Deliver{6, frame}));
  // Only a send can be turned into a deliver: another type gives nothing, and neither does a send
  // that ends before its address.
  EXPECT_FALSE(DeliverOfSend(EncodeEnvelope(Remove{1}), 6));
  EXPECT_FALSE(DeliverOfSend(std::vector<uint8_t>{1, 3}, 6));
}

TEST(RelayEnvelope, CloseReasonsHaveDistinctCodesAndNamesForMetrics) {
  // Sets drop duplicates, so the sizes checked after the loop reach kCloseReasonCount only if no
  // two reasons share a code or a name.
  std::set<uint16_t> codes;
  std::set<std::string> names;
  // The cast relies on the reasons being numbered from 0 without gaps.
  for (int i = 0; i < kCloseReasonCount; ++i) {
    const auto reason = static_cast<CloseReason>(i);
    codes.insert(CloseCode(reason));
    names.insert(CloseReasonName(reason));
    EXPECT_EQ(CloseReasonOfCode(CloseCode(reason)), reason);
    // WebSocket's own codes where one fits, the private range otherwise.
    EXPECT_TRUE(CloseCode(reason) < 1016 ||
                (CloseCode(reason) >= 4000 && CloseCode(reason) < 5000));
  }
  EXPECT_EQ(codes.size(), static_cast<std::size_t>(kCloseReasonCount));
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kCloseReasonCount));
  // 1000 is WebSocket's normal closure, which maps to no CloseReason.
  EXPECT_FALSE(CloseReasonOfCode(1000));
}

}  // namespace
}  // namespace tob::room
