/*
 * Two maps are kept in step: rooms_ owns the rooms by id, and room_of_ leads from a link to the
 * Room it sits in. Both kinds of join end in Join, which enters the member in the room's list and
 * in room_of_; TakeOut and CloseRoom undo both. Forward, Remove and Leave start from room_of_. The
 * links are plain pointers the table does not own, so a connection still in a room must Leave
 * before it is destroyed.
 */
#include "relay/room_table.h"

#include <algorithm>
#include <cstring>

namespace tob::relay {

using room::CloseReason;
using room::Role;

struct RoomTable::Room {
  room::RoomId id{};
  room::HostToken token{};
  std::vector<Member> members;  // at most limits_.max_members
  Clock::time_point last_activity;

  Member* Find(const MemberLink* link) {
    for (Member& m : members) {
      if (m.link == link) return &m;
    }
    return nullptr;
  }
  Member* FindId(uint8_t id) {
    for (Member& m : members) {
      if (m.id == id) return &m;
    }
    return nullptr;
  }
  // Ids go round 1..254 rather than starting from the lowest free one: frames sent to a member
  // who has just left (before the sender heard of it) must not reach the next guest.
  uint8_t next_guest = 1;
  // Ends only when one of the ids 1..254 is free, which Join's limit ensures while max_members is
  // at most 255. After 254 comes 1 again, and ids in use are skipped.
  uint8_t NewGuestId() {
    for (;;) {
      const uint8_t id = next_guest;
      next_guest = next_guest == 254 ? 1 : static_cast<uint8_t>(next_guest + 1);
      if (FindId(id) == nullptr) return id;
    }
  }
};

std::size_t RoomTable::RoomIdHash::operator()(const room::RoomId& id) const {
  // Room ids are random already: their first bytes are as good a hash as any.
  std::size_t h = 0;
  // Needs an id of at least sizeof h bytes. Ids alike in these bytes merely share a hash, as the
  // map still compares whole ids.
  std::memcpy(&h, id.data(), sizeof h);
  return h;
}

RoomTable::RoomTable(RoomLimits limits, RelayCounters& counters)
    : limits_(limits), counters_(counters) {}

RoomTable::~RoomTable() = default;

namespace {

MemberLink::Message Share(std::vector<uint8_t> bytes) {
  return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

// Compares in time independent of where the first difference is: a token is a secret.
bool SameToken(const room::HostToken& a, const room::HostToken& b) {
  uint8_t diff = 0;
  // A differing bit stays set: 0x41 against 0x43 leaves 0x02 in diff, whatever the later bytes
  // hold.
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<uint8_t>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

std::optional<CloseReason> RoomTable::JoinAsHost(MemberLink* link, const room::JoinAsHost& join,
                                                 Clock::time_point now) {
  auto it = rooms_.find(join.room);
  if (it == rooms_.end()) {
    auto fresh = std::make_unique<Room>();
    fresh->id = join.room;
    fresh->token = join.token;
    fresh->last_activity = now;
    it = rooms_.emplace(join.room, std::move(fresh)).first;
    ++counters_.rooms_opened;
    counters_.rooms = rooms_.size();
  } else if (!SameToken(it->second->token, join.token)) {
    return CloseReason::kOtherHost;
  }
  Room& room = *it->second;
  if (Member* old = room.FindId(room::kHostMember)) {
    // Copied out first, because TakeOut erases from the vector that old points into.
    MemberLink* old_link = old->link;
    // Not Leave: with the host alone in the room, that would erase the Room that Join is about to
    // use.
    TakeOut(room, old_link);
    counters_.Count(CloseReason::kReplaced);
    old_link->CloseFor(CloseReason::kReplaced);
  }
  return Join(link, join.room, Role::kHost, room, now);
}

std::optional<CloseReason> RoomTable::JoinAsGuest(MemberLink* link, const room::JoinAsGuest& join,
                                                  Clock::time_point now) {
  const auto it = rooms_.find(join.room);
  if (it == rooms_.end()) return CloseReason::kUnknownRoom;
  return Join(link, join.room, Role::kGuest, *it->second, now);
}

// The link must be in no room yet: this is not checked here, and room_of_ holds one room per link.
// A host is never refused.
std::optional<CloseReason> RoomTable::Join(MemberLink* link, const room::RoomId&, Role role,
                                           Room& room, Clock::time_point now) {
  // The host's place is kept: a host coming back always finds it.
  const std::size_t guests = room.members.size() - (room.FindId(room::kHostMember) ? 1 : 0);
  // With max_members 8, a guest who finds six others gets in (7 < 8) and one who finds seven is
  // refused, even while the host is away.
  if (role == Role::kGuest && guests + 1 >= limits_.max_members) return CloseReason::kRoomFull;
  const uint8_t id = role == Role::kHost ? room::kHostMember : room.NewGuestId();
  room::Joined joined{id, {}};
  // Listed before the newcomer is added, so Joined names just the others and MemberJoined does not
  // go to the newcomer.
  for (const Member& m : room.members) joined.members.push_back({m.id, m.role});
  const MemberLink::Message arrival = Share(room::EncodeEnvelope(room::MemberJoined{{id, role}}));
  for (const Member& m : room.members) m.link->Deliver(arrival);
  room.members.push_back({id, role, link});
  // The pointer survives a rehash of rooms_, since the map holds each Room through a unique_ptr.
  room_of_[link] = &room;
  ++counters_.members;
  room.last_activity = now;
  link->Deliver(Share(room::EncodeEnvelope(joined)));
  return std::nullopt;
}

bool RoomTable::InRoom(const MemberLink* link) const { return room_of_.count(link) != 0; }

// May leave an empty room in rooms_; what becomes of it is up to the caller.
void RoomTable::TakeOut(Room& room, MemberLink* link) {
  const auto it = std::find_if(room.members.begin(), room.members.end(),
                               [&](const Member& m) { return m.link == link; });
  if (it == room.members.end()) return;
  const uint8_t id = it->id;
  room.members.erase(it);
  room_of_.erase(link);
  --counters_.members;
  const MemberLink::Message left = Share(room::EncodeEnvelope(room::MemberLeft{id}));
  for (const Member& m : room.members) m.link->Deliver(left);
}

// Finds nothing to do for a link already taken out, such as a replaced host whose connection ends
// later.
void RoomTable::Leave(MemberLink* link) {
  const auto it = room_of_.find(link);
  if (it == room_of_.end()) return;
  Room& room = *it->second;
  TakeOut(room, link);
  if (room.members.empty()) {
    ++counters_.rooms_closed;
    rooms_.erase(room.id);
    counters_.rooms = rooms_.size();
  }
}

void RoomTable::Forward(MemberLink* link, std::span<const uint8_t> send, Clock::time_point now) {
  const auto it = room_of_.find(link);
  if (it == room_of_.end()) return;
  Room& room = *it->second;
  const Member* from = room.Find(link);
  // The sender's id comes from the table, not from the frame. A frame refused here is dropped
  // uncounted and does not keep the room from going idle.
  std::optional<std::vector<uint8_t>> deliver = room::DeliverOfSend(send, from->id);
  if (!deliver) return;
  ++counters_.frames_received;
  room.last_activity = now;
  const uint8_t to = send[2];
  const MemberLink::Message message = Share(std::move(*deliver));
  bool delivered = false;
  for (const Member& m : room.members) {
    // A frame addressed to its own sender's id is skipped too, and so counts as sent to nobody.
    if (m.link == link || (to != room::kEveryone && m.id != to)) continue;
    m.link->Deliver(message);
    ++counters_.frames_delivered;
    counters_.bytes_delivered += message->size();
    delivered = true;
  }
  if (!delivered && to != room::kEveryone) ++counters_.frames_to_nobody;
}

std::optional<CloseReason> RoomTable::Remove(MemberLink* link, uint8_t member) {
  const auto it = room_of_.find(link);
  if (it == room_of_.end()) return CloseReason::kBadEnvelope;
  Room& room = *it->second;
  const Member* self = room.Find(link);
  // The host cannot remove itself, so the room keeps a member and needs no closing here.
  if (self->role != Role::kHost || member == self->id) return CloseReason::kBadEnvelope;
  Member* target = room.FindId(member);
  if (target == nullptr) return std::nullopt;
  MemberLink* target_link = target->link;
  TakeOut(room, target_link);
  counters_.Count(CloseReason::kRemoved);
  target_link->CloseFor(CloseReason::kRemoved);
  return std::nullopt;
}

// Leaves the Room in rooms_ for the caller to erase. The loop relies on CloseFor not calling back,
// which could change members under it.
void RoomTable::CloseRoom(Room& room, CloseReason reason) {
  // Every member is told it leaves by the closing of its connection: no MemberLeft notices.
  for (const Member& m : room.members) {
    room_of_.erase(m.link);
    --counters_.members;
    counters_.Count(reason);
    m.link->CloseFor(reason);
  }
  room.members.clear();
  ++counters_.rooms_closed;
}

void RoomTable::CloseIdle(Clock::time_point now) {
  for (auto it = rooms_.begin(); it != rooms_.end();) {
    // Joins and accepted frames move last_activity; leaving and Remove do not. Idle for exactly
    // the limit is enough to close.
    if (now - it->second->last_activity >= limits_.idle) {
      CloseRoom(*it->second, CloseReason::kIdleRoom);
      it = rooms_.erase(it);
    } else {
      ++it;
    }
  }
  counters_.rooms = rooms_.size();
}

void RoomTable::CloseAll(CloseReason reason) {
  for (auto& [id, room] : rooms_) CloseRoom(*room, reason);
  rooms_.clear();
  counters_.rooms = 0;
}

}  // namespace tob::relay
