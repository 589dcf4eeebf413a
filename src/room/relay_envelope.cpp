/*
 * Turns relay envelopes into bytes and back, and maps each refusal reason to its name, close code
 * and words. Encoding writes the version, the type, then the fields of whichever alternative the
 * variant holds. Parsing checks the version first, then the body's length for the type, and reads
 * the fields last; a failed check gives a ParsedEnvelope with a reason and a message but no
 * envelope. DeliverOfSend goes round both paths and rewrites two bytes in a copy, which works
 * because Send and Deliver share one layout.
 */
#include "room/relay_envelope.h"

#include <algorithm>

namespace tob::room {
namespace {

struct ReasonRow {
  const char* name;
  uint16_t code;
  const char* words;
};

// The rows come from the same macro list as CloseReason, in the same order, so an enumerator's
// value is its row: kRelayStopping is 0 and finds row 0. The lookups below index without a range
// check, so they must be given a real enumerator.
constexpr ReasonRow kReasons[] = {
#define TOB_X(id, name, code, words) {name, code, words},
    TOB_RELAY_CLOSE_REASONS(TOB_X)
#undef TOB_X
};

// Leaves envelope empty, and that is the mark of a refusal. The refusal field holds kBadEnvelope
// by default even after a successful parse, so callers must test envelope, not refusal.
ParsedEnvelope Refuse(CloseReason reason, std::string message) {
  ParsedEnvelope out;
  out.refusal = reason;
  out.message = std::move(message);
  return out;
}

// N is deduced from the destination, and exactly N bytes are read, so `from` must hold at least
// that many.
template <std::size_t N>
void Copy(std::span<const uint8_t> from, std::array<uint8_t, N>& to) {
  std::copy(from.begin(), from.begin() + N, to.begin());
}

}  // namespace

const char* CloseReasonName(CloseReason reason) { return kReasons[static_cast<int>(reason)].name; }
uint16_t CloseCode(CloseReason reason) { return kReasons[static_cast<int>(reason)].code; }
const char* CloseWords(CloseReason reason) { return kReasons[static_cast<int>(reason)].words; }

// The codes in the list are all different, so the first match is the only one: 1001 gives
// kRelayStopping, while 1000 is in no row and gives nullopt.
std::optional<CloseReason> CloseReasonOfCode(uint16_t code) {
  for (int i = 0; i < kCloseReasonCount; ++i) {
    if (kReasons[i].code == code) return static_cast<CloseReason>(i);
  }
  return std::nullopt;
}

std::vector<uint8_t> EncodeEnvelope(const Envelope& envelope) {
  // The braces make a vector of one element, the version byte; parentheses would make
  // kEnvelopeVersion zero bytes instead.
  std::vector<uint8_t> out{kEnvelopeVersion};
  // One overload for each alternative: std::visit does not compile if a new envelope type has
  // none. The reference makes every write land in the function's own vector, after the version
  // byte.
  struct Put {
    std::vector<uint8_t>& out;
    void operator()(const JoinAsHost& e) {
      out.push_back(static_cast<uint8_t>(EnvelopeType::kJoinAsHost));
      out.insert(out.end(), e.room.begin(), e.room.end());
      out.insert(out.end(), e.token.begin(), e.token.end());
    }
    void operator()(const JoinAsGuest& e) {
      out.push_back(static_cast<uint8_t>(EnvelopeType::kJoinAsGuest));
      out.insert(out.end(), e.room.begin(), e.room.end());
    }
    void operator()(const Send& e) {
      out.push_back(static_cast<uint8_t>(EnvelopeType::kSend));
      out.push_back(e.to);
      out.insert(out.end(), e.frame.begin(), e.frame.end());
    }
    void operator()(const Remove& e) {
      out.push_back(static_cast<uint8_t>(EnvelopeType::kRemove));
      out.push_back(e.member);
    }
    void operator()(const Joined& e) {
      out.push_back(static_cast<uint8_t>(EnvelopeType::kJoined));
      out.push_back(e.you);
      out.push_back(static_cast<uint8_t>(e.members.size()));
      for (const MemberInfo& m : e.members) {
        out.push_back(m.id);
        out.push_back(static_cast<uint8_t>(m.role));
      }
    }
    void operator()(const MemberJoined& e) {
      out.push_back(static_cast<uint8_t>(EnvelopeType::kMemberJoined));
      out.push_back(e.member.id);
      out.push_back(static_cast<uint8_t>(e.member.role));
    }
    void operator()(const MemberLeft& e) {
      out.push_back(static_cast<uint8_t>(EnvelopeType::kMemberLeft));
      out.push_back(e.member);
    }
    void operator()(const Deliver& e) {
      out.push_back(static_cast<uint8_t>(EnvelopeType::kDeliver));
      out.push_back(e.from);
      out.insert(out.end(), e.frame.begin(), e.frame.end());
    }
  };
  std::visit(Put{out}, envelope);
  return out;
}

ParsedEnvelope ParseEnvelope(std::span<const uint8_t> bytes) {
  // Both header bytes must be there before bytes[1] is read and subspan(2) is taken.
  if (bytes.size() < 2) return Refuse(CloseReason::kBadEnvelope, "shorter than an envelope");
  if (bytes[0] != kEnvelopeVersion) {
    return Refuse(CloseReason::kEnvelopeVersion, "envelope version " + std::to_string(bytes[0]) +
                                                     ", the relay speaks " +
                                                     std::to_string(kEnvelopeVersion));
  }
  const std::span<const uint8_t> body = bytes.subspan(2);
  // Gives a refusal when the body is not exactly n bytes and nullopt when it fits, so a value here
  // means failure. Bytes too many are refused just like bytes too few.
  auto sized = [&](std::size_t n, const char* what) -> std::optional<ParsedEnvelope> {
    if (body.size() == n) return std::nullopt;
    return Refuse(CloseReason::kBadEnvelope, std::string(what) + " of " +
                                                 std::to_string(body.size()) + " bytes, not " +
                                                 std::to_string(n));
  };
  ParsedEnvelope out;
  switch (static_cast<EnvelopeType>(bytes[1])) {
    case EnvelopeType::kJoinAsHost: {
      if (auto bad = sized(kRoomIdBytes + kHostTokenBytes, "a host's join")) return *bad;
      JoinAsHost e;
      Copy(body.first(kRoomIdBytes), e.room);
      Copy(body.subspan(kRoomIdBytes), e.token);
      out.envelope = e;
      return out;
    }
    case EnvelopeType::kJoinAsGuest: {
      if (auto bad = sized(kRoomIdBytes, "a guest's join")) return *bad;
      JoinAsGuest e;
      Copy(body, e.room);
      out.envelope = e;
      return out;
    }
    case EnvelopeType::kSend: {
      // Only the address byte is required; a send with nothing after it parses to an empty frame.
      if (body.empty()) return Refuse(CloseReason::kBadEnvelope, "a send without its address");
      out.envelope = Send{body[0], std::vector<uint8_t>(body.begin() + 1, body.end())};
      return out;
    }
    case EnvelopeType::kRemove: {
      if (auto bad = sized(1, "a removal")) return *bad;
      out.envelope = Remove{body[0]};
      return out;
    }
    case EnvelopeType::kJoined: {
      // The first test guards the read of body[1]. The count then fixes the whole length: three
      // members need 2 + 2 * 3 = 8 bytes. An odd length never fits, so body[i + 1] below stays in
      // range.
      if (body.size() < 2 || body.size() != 2u + 2u * body[1]) {
        return Refuse(CloseReason::kBadEnvelope, "a join's answer of the wrong length");
      }
      Joined e;
      e.you = body[0];
      for (std::size_t i = 2; i < body.size(); i += 2) {
        e.members.push_back({body[i], static_cast<Role>(body[i + 1])});
      }
      out.envelope = e;
      return out;
    }
    case EnvelopeType::kMemberJoined: {
      if (auto bad = sized(2, "a member's arrival")) return *bad;
      out.envelope = MemberJoined{{body[0], static_cast<Role>(body[1])}};
      return out;
    }
    case EnvelopeType::kMemberLeft: {
      if (auto bad = sized(1, "a member's leaving")) return *bad;
      out.envelope = MemberLeft{body[0]};
      return out;
    }
    case EnvelopeType::kDeliver: {
      if (body.empty()) return Refuse(CloseReason::kBadEnvelope, "a delivery without its sender");
      out.envelope = Deliver{body[0], std::vector<uint8_t>(body.begin() + 1, body.end())};
      return out;
    }
  }
  // Every case returns, so only a type byte that matches none of them gets here.
  return Refuse(CloseReason::kBadEnvelope, "unknown envelope type " + std::to_string(bytes[1]));
}

std::optional<std::vector<uint8_t>> DeliverOfSend(std::span<const uint8_t> send, uint8_t from) {
  // Three bytes are the version, the type and the address; the frame after them may be empty.
  if (send.size() < 3 || send[0] != kEnvelopeVersion ||
      send[1] != static_cast<uint8_t>(EnvelopeType::kSend)) {
    return std::nullopt;
  }
  std::vector<uint8_t> out(send.begin(), send.end());
  // The sender takes the place of the recipient: 01 03 FF and a frame, sent by member 4, becomes
  // 01 84 04 and the same frame. The result no longer says whom it is for, so the caller has to
  // read that from `send`.
  out[1] = static_cast<uint8_t>(EnvelopeType::kDeliver);
  out[2] = from;
  return out;
}

}  // namespace tob::room
