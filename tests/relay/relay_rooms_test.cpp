// The relay's rooms over real WebSockets on loopback: who joins, what is forwarded (byte for
// byte, sealed end to end), and each limit and bad input closing only the connection at fault.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <random>

#include "relay_rig.h"
#include "room/room_crypto.h"
#include "room/room_frames.h"
#include "room/room_link.h"

namespace tob::relay::test {
namespace {

using room::CloseCode;
using room::CloseReason;
using room::Deliver;
using room::Joined;
using room::MemberJoined;
using room::MemberLeft;
using room::Role;
using room::Send;

// The same seed gives the same bytes, so a test may build the expected frame again instead of
// keeping it. A length of 0 gives an empty frame.
std::vector<uint8_t> RandomBytes(std::size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> out(n);
  for (uint8_t& b : out) b = static_cast<uint8_t>(random());
  return out;
}

// A sent frame arrives as it was sent (after any notices of members coming and going): the room
// is still working.
void ExpectForwarded(RelayClient& from, RelayClient& to, uint8_t from_id, uint8_t to_id,
                     uint32_t seed) {
  const std::vector<uint8_t> frame = RandomBytes(100, seed);
  // The sender names the recipient, and the relay's Deliver names the sender instead. That is why
  // both ids are passed in.
  from.Send(Send{to_id, frame});
  // Notices still waiting are skipped, so callers needn't read them first. An earlier Deliver is
  // not skipped: it would be compared with this frame and fail, so those must be read before the
  // call. A failed ASSERT leaves this helper but not the test that called it.
  for (;;) {
    std::optional<room::Envelope> e = to.ReceiveEnvelope();
    ASSERT_TRUE(e) << "nothing forwarded; closed: " << to.closed() << " " << to.close_code();
    if (std::holds_alternative<MemberJoined>(*e) || std::holds_alternative<MemberLeft>(*e)) {
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Deliver>(*e));
    EXPECT_EQ(std::get<Deliver>(*e).from, from_id);
    EXPECT_EQ(std::get<Deliver>(*e).frame, frame);
    return;
  }
}

TEST(RelayRooms, MembersAreToldWhoIsThereAndWhoComesAndGoes) {
  RelayRig rig;
  const room::RoomId id = room::NewRoomId();
  // Filled again by each join below, so it holds the newest member's answer.
  Joined joined;
  auto host = rig.Host(id, NewToken(), &joined);
  ASSERT_TRUE(host);
  EXPECT_EQ(joined.you, room::kHostMember);
  EXPECT_TRUE(joined.members.empty());

  auto bob = rig.Guest(id, &joined);
  ASSERT_TRUE(bob);
  EXPECT_EQ(joined.you, 1);
  // The list names those who were there before and leaves the newcomer out: Bob, who is 1, sees
  // just the host, 0.
  EXPECT_EQ(joined.members, (std::vector<room::MemberInfo>{{0, Role::kHost}}));
  EXPECT_EQ(Expect<MemberJoined>(*host).member, (room::MemberInfo{1, Role::kGuest}));

  auto cy = rig.Guest(id, &joined);
  ASSERT_TRUE(cy);
  EXPECT_EQ(joined.you, 2);
  EXPECT_EQ(Expect<MemberJoined>(*host).member.id, 2);
  EXPECT_EQ(Expect<MemberJoined>(*bob).member.id, 2);

  bob->Close();
  // Waiting for both notices makes sure the relay has dealt with Bob's leaving before the next
  // guest joins. Otherwise a new id would prove nothing about his old one.
  EXPECT_EQ(Expect<MemberLeft>(*host).member, 1);
  EXPECT_EQ(Expect<MemberLeft>(*cy).member, 1);
  // An id is not given again at once: what was sent to Bob before his leaving was known must not
  // reach whoever came next.
  auto dee = rig.Guest(id, &joined);
  ASSERT_TRUE(dee);
  // Ids 0 and 2 are in use and 1 is free, yet the new guest gets 3.
  EXPECT_EQ(joined.you, 3);
}

TEST(RelayRooms, FramesGoByteForByteToTheirMemberOrToEveryoneElse) {
  RelayRig rig;
  const room::RoomId id = room::NewRoomId();
  auto host = rig.Host(id, NewToken());
  auto bob = rig.Guest(id);
  auto cy = rig.Guest(id);
  ASSERT_TRUE(host && bob && cy);
  // The join notices are read off first, because Expect takes the next envelope whatever it is.
  // The host has two, for Bob and Cy, Bob has one, for Cy, and Cy, who came last, has none.
  Expect<MemberJoined>(*host);
  Expect<MemberJoined>(*host);
  Expect<MemberJoined>(*bob);

  // Every length up to the largest a message may carry.
  for (const std::size_t n :
       {std::size_t{0}, std::size_t{1}, std::size_t{1000}, room::kMaxEnvelopeBytes - 3}) {
    // A Send has 3 bytes before its frame, so the longest frame is 3 short of the envelope limit.
    // The length serves as the seed too.
    const std::vector<uint8_t> frame = RandomBytes(n, static_cast<uint32_t>(n));
    host->Send(Send{room::kEveryone, frame});
    for (RelayClient* guest : {bob.get(), cy.get()}) {
      const Deliver got = Expect<Deliver>(*guest);
      EXPECT_EQ(got.from, 0);
      EXPECT_EQ(got.frame, frame) << n << " bytes";
    }
  }
  // To one member only: the other gets nothing.
  ExpectForwarded(*cy, *host, 2, 0, 7);
  // The exchange with Cy also shows that the host got none of its own frames to everyone: the
  // first Deliver it reads must be from 2, not 0.
  ExpectForwarded(*host, *cy, 0, 2, 8);
  EXPECT_FALSE(bob->Receive(100ms));
  // To nobody: dropped, counted, nothing closed.
  host->Send(Send{9, {1, 2, 3}});
  // The host sent a frame to 9, an id nobody has. It must still be connected to receive this one
  // from Bob.
  ExpectForwarded(*bob, *host, 1, 0, 9);
  EXPECT_EQ(rig.server().Counters().frames_to_nobody, 1u);
}

TEST(RelayRooms, SealedFramesOpenAtTheGuestAndAChangedByteIsRefused) {
  RelayRig rig;
  const room::Invitation invitation{room::NewRoomId(), room::NewRoomKey()};
  auto host = rig.Host(invitation.room, NewToken());
  auto guest = rig.Guest(invitation.room);
  ASSERT_TRUE(host && guest);
  Expect<MemberJoined>(*host);

  // Sealer and opener share the invitation's key and room id. The rig's joins pass the relay the
  // room id but not the key, so it forwards bytes it was given no means to open.
  room::FrameSealer sealer(invitation.key, invitation.room, room::NewSenderId());
  room::FrameOpener opener(invitation.key, invitation.room);
  const std::vector<uint8_t> frame = room::EncodeFrame(room::Notice{0, "Grandma joined"});
  // Kept for the end of the test, where the very same bytes are sent a second time.
  const std::vector<uint8_t> sealed = sealer.Seal(frame);
  host->Send(Send{room::kEveryone, sealed});
  const room::Opened opened = opener.Open(Expect<Deliver>(*guest).frame);
  ASSERT_EQ(opened.error, room::OpenError::kNone) << opened.message;
  EXPECT_EQ(room::DecodeFrame(opened.frame).frame, room::Frame(room::Notice{0, "Grandma joined"}));

  // The relay, or anyone on the way, changes a byte: the guest refuses it and says why.
  std::vector<uint8_t> flipped = sealer.Seal(frame);
  // XOR with 1 always changes the byte and leaves the length alone. The frame was sealed afresh
  // and never opened before, so the refusal can't be for a replay.
  flipped[flipped.size() / 2] ^= 0x01;
  host->Send(Send{room::kEveryone, flipped});
  const room::Opened refused = opener.Open(Expect<Deliver>(*guest).frame);
  EXPECT_EQ(refused.error, room::OpenError::kForged);
  EXPECT_NE(refused.message.find("changed on its way"), std::string::npos);
  // Or sends an old one again.
  host->Send(Send{room::kEveryone, sealed});
  // These bytes opened without error above, so it is their second coming that is refused, not
  // their content.
  EXPECT_EQ(opener.Open(Expect<Deliver>(*guest).frame).error, room::OpenError::kReplayed);
}

TEST(RelayRooms, ANinthMemberIsRefusedAndTheEightPlayOn) {
  RelayRig rig;
  const room::RoomId id = room::NewRoomId();
  auto host = rig.Host(id, NewToken());
  ASSERT_TRUE(host);
  std::vector<std::unique_ptr<RelayClient>> guests;
  guests.reserve(7);
  // Seven guests and the host make eight, the default limit. Ids follow the order of joining, so
  // guests[i] is member i + 1.
  for (int i = 0; i < 7; ++i) {
    guests.push_back(rig.Guest(id));
    ASSERT_TRUE(guests.back());
  }
  // Joined by hand, as the rig's Guest would report a refusal as a test failure.
  auto ninth = rig.Connect();
  ninth->Send(room::JoinAsGuest{id});
  ASSERT_TRUE(ninth->WaitClosed());
  EXPECT_EQ(ninth->close_code(), CloseCode(CloseReason::kRoomFull));
  EXPECT_EQ(ninth->close_words(), "the room is full");
  for (int i = 0; i < 7; ++i) Expect<MemberJoined>(*host);
  ExpectForwarded(*guests[6], *host, 7, 0, 1);
  EXPECT_EQ(rig.server().Counters().Closed(CloseReason::kRoomFull), 1u);
}

TEST(RelayRooms, TheHostsPlaceIsKeptWhileItIsAwayAndItsTokenTakesItBack) {
  RelayRig rig;
  const room::RoomId id = room::NewRoomId();
  const room::HostToken token = NewToken();
  auto host = rig.Host(id, token);
  ASSERT_TRUE(host);
  std::vector<std::unique_ptr<RelayClient>> guests;
  guests.reserve(7);
  for (int i = 0; i < 7; ++i) guests.push_back(rig.Guest(id));
  host->Close();
  for (auto& g : guests) ASSERT_TRUE(g);
  // With the host away the room stays, full of guests, and the host still gets back in.
  auto other = rig.Connect();
  // The right room with another token. The token, not the room id, shows who the host is, and the
  // host's absence doesn't open the place to others.
  other->Send(room::JoinAsHost{id, NewToken()});
  ASSERT_TRUE(other->WaitClosed());
  EXPECT_EQ(other->close_code(), CloseCode(CloseReason::kOtherHost));
  Joined joined;
  auto back = rig.Host(id, token, &joined);
  ASSERT_TRUE(back);
  // The returning host is member 0 again, unlike a guest, who gets a new id. The seven it is told
  // of are the guests; its own place isn't listed.
  EXPECT_EQ(joined.you, 0);
  EXPECT_EQ(joined.members.size(), 7u);
  // A host that joins again while its old connection lingers replaces it.
  auto again = rig.Host(id, token);
  // The same token while the first connection is still open: the newer one wins and the older is
  // closed. A host whose network dropped needn't wait for the relay to notice.
  ASSERT_TRUE(again);
  ASSERT_TRUE(back->WaitClosed());
  EXPECT_EQ(back->close_code(), CloseCode(CloseReason::kReplaced));
  // The guest has notices waiting from the host's comings and goings, which ExpectForwarded passes
  // over.
  ExpectForwarded(*again, *guests[0], 0, 1, 3);
}

TEST(RelayRooms, TheHostRemovesAGuestAndOnlyTheHostMay) {
  RelayRig rig;
  const room::RoomId id = room::NewRoomId();
  auto host = rig.Host(id, NewToken());
  auto bob = rig.Guest(id);
  auto cy = rig.Guest(id);
  ASSERT_TRUE(host && bob && cy);
  Expect<MemberJoined>(*host);
  Expect<MemberJoined>(*host);
  Expect<MemberJoined>(*bob);
  host->Send(room::Remove{1});
  ASSERT_TRUE(bob->WaitClosed());
  EXPECT_EQ(bob->close_code(), CloseCode(CloseReason::kRemoved));
  EXPECT_EQ(Expect<MemberLeft>(*host).member, 1);
  EXPECT_EQ(Expect<MemberLeft>(*cy).member, 1);
  // A guest's Remove costs the guest its own connection, and the host it named stays.
  cy->Send(room::Remove{0});
  ASSERT_TRUE(cy->WaitClosed());
  EXPECT_EQ(cy->close_code(), CloseCode(CloseReason::kBadEnvelope));
  // Proof that the host is still connected: it hears that Cy, member 2, has gone.
  EXPECT_EQ(Expect<MemberLeft>(*host).member, 2);
}

TEST(RelayRooms, AGuestForARoomNobodyOpenedIsToldSo) {
  RelayRig rig;
  auto guest = rig.Connect();
  guest->Send(room::JoinAsGuest{room::NewRoomId()});
  ASSERT_TRUE(guest->WaitClosed());
  EXPECT_EQ(guest->close_code(), CloseCode(CloseReason::kUnknownRoom));
  EXPECT_EQ(guest->close_words(), "no such room (not open, or closed)");
  // The room of a host who left with its last guest is gone too.
  const room::RoomId id = room::NewRoomId();
  // The host is alone here, so its leaving empties the room and ends it. With guests inside, the
  // room would have stayed open for its return.
  rig.Host(id, NewToken())->Close();
  auto late = rig.Connect();
  late->Send(room::JoinAsGuest{id});
  ASSERT_TRUE(late->WaitClosed());
  EXPECT_EQ(late->close_code(), CloseCode(CloseReason::kUnknownRoom));
  // Neither the refused joins nor the closed room leave a room behind.
  EXPECT_EQ(rig.server().Counters().rooms, 0u);
}

TEST(RelayRooms, EachBadInputClosesOnlyItsOwnConnection) {
  RelayRig rig;
  const room::RoomId id = room::NewRoomId();
  auto host = rig.Host(id, NewToken());
  auto bob = rig.Guest(id);
  ASSERT_TRUE(host && bob);
  Expect<MemberJoined>(*host);

  struct Case {
    const char* what;
    bool joins_first;
    std::vector<uint8_t> bytes;  // empty: a text message
    CloseReason reason;
  };
  const std::vector<uint8_t> join = room::EncodeEnvelope(room::JoinAsGuest{id});
  // Raw envelopes start with a version, then a type. The version is judged first, so garbage
  // starting with 0xFF and a Send marked 2 are both refused for their version. Rows with version 1
  // get past that and fail on the type, or on what the sender may do at that point.
  const Case kCases[] = {
      {"garbage", false, {0xFF, 0xFE, 0xFD}, CloseReason::kEnvelopeVersion},
      {"an unknown type", false, {1, 0x42, 0}, CloseReason::kBadEnvelope},
      {"a newer envelope", true, {2, 0x03, 0xFF, 1}, CloseReason::kEnvelopeVersion},
      {"a send before joining", false, {1, 0x03, 0xFF, 1}, CloseReason::kBadEnvelope},
      {"a second join", true, join, CloseReason::kBadEnvelope},
      {"a text message", true, {}, CloseReason::kBadEnvelope},
      {"a relay's own message", true, room::EncodeEnvelope(MemberLeft{0}),
       CloseReason::kBadEnvelope},
  };
  // The host is 0 and Bob is 1. The id moves on just for rows that join, as a connection refused
  // before joining uses none up: the four joining rows get 2, 3, 4 and 5.
  uint8_t next_guest = 2;
  for (const Case& c : kCases) {
    auto bad = rig.Connect();
    if (c.joins_first) {
      // Joined by hand to keep the client for the bad message. The notices are read here so that
      // the next envelope for the host and Bob is the MemberLeft.
      bad->Send(room::JoinAsGuest{id});
      Expect<Joined>(*bad);
      Expect<MemberJoined>(*host);
      Expect<MemberJoined>(*bob);
    }
    if (c.bytes.empty()) {
      bad->SendText("hello");
    } else {
      bad->SendBytes(c.bytes);
    }
    ASSERT_TRUE(bad->WaitClosed()) << c.what;
    EXPECT_EQ(bad->close_code(), CloseCode(c.reason)) << c.what;
    if (c.joins_first) {
      EXPECT_EQ(Expect<MemberLeft>(*host).member, next_guest) << c.what;
      EXPECT_EQ(Expect<MemberLeft>(*bob).member, next_guest) << c.what;
      ++next_guest;
    }
    // After each row the two members who did nothing wrong can still talk.
    ExpectForwarded(*bob, *host, 1, 0, next_guest);
  }
}

TEST(RelayRooms, AMessageOver64KiBClosesItsSenderAndNobodyElse) {
  RelayRig rig;
  const room::RoomId id = room::NewRoomId();
  auto host = rig.Host(id, NewToken());
  auto bob = rig.Guest(id);
  ASSERT_TRUE(host && bob);
  Expect<MemberJoined>(*host);
  // 65533 bytes of frame and 3 before it make 65536, the largest message that is let through.
  std::vector<uint8_t> exactly = room::EncodeEnvelope(Send{1, RandomBytes(65536 - 3, 1)});
  ASSERT_EQ(exactly.size(), 65536u);
  host->SendBytes(exactly);
  EXPECT_EQ(Expect<Deliver>(*bob).frame.size(), 65536u - 3);
  // One byte more, 65537, is too much. It goes out as raw bytes, so the envelope isn't encoded
  // again.
  exactly.push_back(0);
  host->SendBytes(exactly);
  ASSERT_TRUE(host->WaitClosed());
  EXPECT_EQ(host->close_code(), CloseCode(CloseReason::kTooBig));
  EXPECT_EQ(Expect<MemberLeft>(*bob).member, 0);
  // The host was the sender and is gone, but Bob keeps the room open and a new guest can still
  // join.
  auto cy = rig.Guest(id);
  ASSERT_TRUE(cy);
  ExpectForwarded(*cy, *bob, 2, 1, 4);
  EXPECT_EQ(rig.server().Counters().Closed(CloseReason::kTooBig), 1u);
}

TEST(RelayRooms, AFloodIsStoppedAndTheRoomPlaysOn) {
  RelayOptions options;
  options.rate_messages = 50;  // bursts of 100
  RelayRig rig(options);
  const room::RoomId id = room::NewRoomId();
  auto host = rig.Host(id, NewToken());
  auto flood = rig.Guest(id);
  ASSERT_TRUE(host && flood);
  Expect<MemberJoined>(*host);
  // A thousand at once: whatever the sockets take before the relay has closed it.
  try {
    // The loop ends early once the client knows it was closed. Sending may fail before that, which
    // the catch takes as an expected end.
    for (int sent = 0; sent < 1000 && !flood->closed(); ++sent) flood->Send(Send{0, {1}});
  } catch (const room::RelayClientError&) {
    // The relay closed it while it was still sending.
  }
  ASSERT_TRUE(flood->WaitClosed());
  EXPECT_EQ(flood->close_code(), CloseCode(CloseReason::kRateLimit));
  // What came before the limit came through; then the guest left and the host is fine.
  int delivered = 0;
  // The notice of leaving comes after the frames that were let through, so counting up to it
  // counts them all.
  for (;;) {
    std::optional<room::Envelope> e = host->ReceiveEnvelope();
    ASSERT_TRUE(e);
    if (std::holds_alternative<MemberLeft>(*e)) break;
    ASSERT_TRUE(std::holds_alternative<Deliver>(*e));
    ++delivered;
  }
  // The burst lets about 100 through; ten either way leaves room for timing and for what else
  // counts against the limit.
  EXPECT_GE(delivered, 90);
  EXPECT_LE(delivered, 110);
  auto cy = rig.Guest(id);
  ASSERT_TRUE(cy);
  ExpectForwarded(*host, *cy, 0, 2, 5);
}

TEST(RelayRooms, AnIdleRoomIsClosedAndABusyOneIsNot) {
  RelayOptions options;
  options.rooms.idle = 500ms;
  RelayRig rig(options);
  const room::RoomId quiet = room::NewRoomId(), busy = room::NewRoomId();
  auto quiet_host = rig.Host(quiet, NewToken());
  auto busy_host = rig.Host(busy, NewToken());
  auto busy_guest = rig.Guest(busy);
  ASSERT_TRUE(quiet_host && busy_host && busy_guest);
  Expect<MemberJoined>(*busy_host);
  const auto start = std::chrono::steady_clock::now();
  // Eight rounds 100 ms apart keep the busy room's gaps well under the 500 ms limit, while the
  // quiet room passes it before the loop is done.
  for (int i = 0; i < 8; ++i) {
    std::this_thread::sleep_for(100ms);
    ExpectForwarded(*busy_host, *busy_guest, 0, 1, static_cast<uint32_t>(i));
  }
  // At least 800 ms have gone by, so the quiet room is overdue and the wait is just slack. Its
  // host's open connection didn't count as use.
  ASSERT_TRUE(quiet_host->WaitClosed(200ms));
  EXPECT_EQ(quiet_host->close_code(), CloseCode(CloseReason::kIdleRoom));
  EXPECT_FALSE(busy_host->closed());
  ASSERT_TRUE(busy_guest->WaitClosed(1000ms));
  // The last frame went out no sooner than 800 ms after the start, and the idle time runs from
  // there: 1300 ms, less 50 ms for timers. A room timed from its opening would have closed too
  // soon.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 800ms + 500ms - 50ms);
  EXPECT_EQ(busy_guest->close_code(), CloseCode(CloseReason::kIdleRoom));
  EXPECT_EQ(rig.server().Counters().rooms, 0u);
}

TEST(RelayRooms, ASocketThatJoinsNoRoomInTimeIsClosed) {
  RelayOptions options;
  options.join_timeout = 200ms;
  RelayRig rig(options);
  auto idle = rig.Connect();
  // The client connects and sends nothing. Ten times the limit is allowed, so a busy machine
  // doesn't fail the test.
  ASSERT_TRUE(idle->WaitClosed(2000ms));
  EXPECT_EQ(idle->close_code(), CloseCode(CloseReason::kJoinTimeout));
}

TEST(RelayRooms, AMemberWhoNeverReadsIsCutOffAndTheHostIsNot) {
  RelayOptions options;
  options.max_queue_bytes = 256 * 1024;
  // Both rates are raised far out of the way; otherwise the host could be closed for flooding
  // before the guest's queue is full.
  options.rate_bytes = 1e9;
  options.rate_messages = 1e6;
  RelayRig rig(options);
  const room::RoomId id = room::NewRoomId();
  auto host = rig.Host(id, NewToken());
  auto slow = rig.Guest(id);
  ASSERT_TRUE(host && slow);
  Expect<MemberJoined>(*host);
  // The sockets' buffers take some megabytes before anything waits in the relay.
  const std::vector<uint8_t> frame = RandomBytes(60000, 6);
  // The test never receives on the slow guest, so once the sockets are full its frames pile up in
  // the relay. The queue of 262144 bytes has room for four of 60000. The loop stops at the first
  // cut-off, and 2000 rounds, 120 MB, bound it if none comes.
  for (int i = 0; i < 2000 && rig.server().Counters().Closed(CloseReason::kSlowReader) == 0; ++i) {
    host->Send(Send{1, frame});
  }
  EXPECT_EQ(rig.server().Counters().Closed(CloseReason::kSlowReader), 1u);
  EXPECT_EQ(Expect<MemberLeft>(*host).member, 1);
  auto quick = rig.Guest(id);
  ASSERT_TRUE(quick);
  ExpectForwarded(*host, *quick, 0, 2, 2);
}

TEST(RelayRooms, HundredsOfRoomsEachKeepToThemselves) {
  // Four sockets a room, both ends in this process: as many descriptors as the system lets it.
  rlimit files{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
  // The soft limit is raised to the hard one, for the whole process. It is then read again, so the
  // number of rooms rests on the limit really in force.
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
  // A hundred descriptors are set aside for other uses. A limit of 1024 gives (1024 - 100) / 4 =
  // 231 rooms, and the 200 required below need at least 900.
  const int kRooms = std::min<int>(300, static_cast<int>((files.rlim_cur - 100) / 4));
  ASSERT_GE(kRooms, 200) << "too few file descriptors for the test";
  RelayRig rig;
  struct Pair {
    room::RoomId id;
    std::unique_ptr<RelayClient> host, guest;
  };
  std::vector<Pair> pairs(kRooms);
  for (Pair& p : pairs) {
    p.id = room::NewRoomId();
    p.host = rig.Host(p.id, NewToken());
    p.guest = rig.Guest(p.id);
    ASSERT_TRUE(p.host && p.guest);
  }
  RelayCounters counters = rig.server().Counters();
  EXPECT_EQ(counters.rooms, static_cast<uint64_t>(kRooms));
  EXPECT_EQ(counters.members, 2u * kRooms);
  // Sending in each room before reading in any puts the frames of many rooms in the relay
  // together, where a mix-up would show.
  for (int i = 0; i < kRooms; ++i) {
    const std::vector<uint8_t> frame = RandomBytes(32, static_cast<uint32_t>(i));
    pairs[i].host->Send(Send{room::kEveryone, frame});
  }
  for (int i = 0; i < kRooms; ++i) {
    Expect<MemberJoined>(*pairs[i].host);
    // The room's number is the seed, so the frame is made again here, and one from another room
    // wouldn't match.
    EXPECT_EQ(Expect<Deliver>(*pairs[i].guest).frame, RandomBytes(32, static_cast<uint32_t>(i)));
  }
  // No host gets its own frame back or anything from another room.
  for (Pair& p : pairs) EXPECT_FALSE(p.host->Receive(0ms));
  counters = rig.server().Counters();
  EXPECT_EQ(counters.frames_delivered, static_cast<uint64_t>(kRooms));
  // Bytes are counted with the 3 in front of each frame: 35 a room, or 10500 for 300 rooms.
  EXPECT_EQ(counters.bytes_delivered, kRooms * (32u + 3u));
}

}  // namespace
}  // namespace tob::relay::test
