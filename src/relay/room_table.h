#pragma once
// The rooms of a relay, apart from any network: who is in which room, with which member id,
// and where a frame goes. The connections (relay_server.cpp) call it from the one thread of the
// relay's event loop. It keeps no more than the room's id, its host's token and who is in it,
// in memory only; a room is gone when its last member leaves or it is idle too long.
#include <chrono>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "relay/relay_counters.h"
#include "room/relay_envelope.h"

namespace tob::relay {

// What the table needs of a member's connection.
class MemberLink {
 public:
  using Message = std::shared_ptr<const std::vector<uint8_t>>;
  // Queues a message for the member; never calls back into the table.
  virtual void Deliver(const Message& message) = 0;
  // Closes the connection for a reason after the table has taken the member out of its room;
  // never calls back into the table.
  virtual void CloseFor(room::CloseReason reason) = 0;

 protected:
  ~MemberLink() = default;
};

struct RoomLimits {
  std::size_t max_members = 8;  // the host and seven guests
  std::chrono::steady_clock::duration idle = std::chrono::minutes(15);
};

class RoomTable {
 public:
  using Clock = std::chrono::steady_clock;

  RoomTable(RoomLimits limits, RelayCounters& counters);
  ~RoomTable();
  RoomTable(const RoomTable&) = delete;
  RoomTable& operator=(const RoomTable&) = delete;

  // Puts the link in the room and tells it (Joined) and the others (MemberJoined); a refusal
  // is the reason to close it for. A host's join opens the room, or, with the room's token,
  // replaces its host (whose connection is closed as replaced).
  std::optional<room::CloseReason> JoinAsHost(MemberLink* link, const room::JoinAsHost& join,
                                              Clock::time_point now);
  std::optional<room::CloseReason> JoinAsGuest(MemberLink* link, const room::JoinAsGuest& join,
                                               Clock::time_point now);
  // Takes the link out of its room (a connection that ended), telling the others. Nothing when
  // it is in none.
  void Leave(MemberLink* link);
  bool InRoom(const MemberLink* link) const;

  // Forwards a Send envelope's frame, as a Deliver, to its member or to everyone else.
  void Forward(MemberLink* link, std::span<const uint8_t> send, Clock::time_point now);
  // The host removes a member; a refusal when the link is no host. An id nobody has is nothing.
  std::optional<room::CloseReason> Remove(MemberLink* link, uint8_t member);

  // Closes every room nobody sent anything in for the idle time.
  void CloseIdle(Clock::time_point now);
  // Closes every room (the relay is stopping).
  void CloseAll(room::CloseReason reason);

  std::size_t room_count() const { return rooms_.size(); }

 private:
  struct Member {
    uint8_t id;
    room::Role role;
    MemberLink* link;
  };
  struct Room;
  struct RoomIdHash {
    std::size_t operator()(const room::RoomId& id) const;
  };

  std::optional<room::CloseReason> Join(MemberLink* link, const room::RoomId& id, room::Role role,
                                        Room& room, Clock::time_point now);
  void TakeOut(Room& room, MemberLink* link);
  void CloseRoom(Room& room, room::CloseReason reason);

  RoomLimits limits_;
  RelayCounters& counters_;
  std::unordered_map<room::RoomId, std::unique_ptr<Room>, RoomIdHash> rooms_;
  std::unordered_map<const MemberLink*, Room*> room_of_;
};

}  // namespace tob::relay
