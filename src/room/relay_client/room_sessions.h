#pragma once
// A room over a relay, for a program with a machine of its own: the host's session opens the
// room and makes its invitation; a guest's session joins from the invitation. Each one keeps its
// connection, seals what it sends and opens what comes, and connects again on its own after a
// drop (a relay restarted, a network gone for a while), so that the game never stops for it.
//
// Both are polled from the program's idle pass; a poll waits at most the time it is given.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "room/relay_client/relay_client.h"
#include "room/room_crypto.h"
#include "room/room_guest.h"
#include "room/room_host.h"
#include "room/room_link.h"

namespace tob::room {

using Wait = std::chrono::milliseconds;

// Tries again after a drop no sooner than this, and no later than the longest.
inline constexpr Wait kFirstRetry{200};
inline constexpr Wait kLongestRetry{2000};

class RoomHostSession {
 public:
  // site: the relay's address as a browser opens it ("http://127.0.0.1:8080/"). Makes a new
  // room; throws std::invalid_argument for an address that is not http or https.
  RoomHostSession(std::string site, std::string host_name);
  ~RoomHostSession();

  const std::string& link() const { return link_; }
  RoomHost& room() { return room_; }
  bool connected() const { return client_ != nullptr; }
  // What the host is told of its connection, when it changed ("Connected to the relay",
  // "The relay cannot be reached: ..."); empty otherwise.
  std::string TakeStatus() { return std::exchange(status_, {}); }

  // Connects when it is time to, then takes what came within wait.
  void Poll(Machine& machine, Wait wait);
  // The room's pass (RoomHost::Pass), and what it said sent as one message to each.
  void Pass(Machine& machine, double now);
  // Closes a guest's connection through the relay.
  void Remove(uint8_t member);
  // The bytes the relay was given, sealed frames and envelopes.
  uint64_t bytes_sent() const { return bytes_sent_; }

 private:
  void Connect();
  void Drop(const std::string& why);
  void SendFrame(uint8_t to, const Frame& frame);
  void Flush();
  void SendSealed(uint8_t to, const std::vector<uint8_t>& frame);
  void Handle(Machine& machine, const std::vector<uint8_t>& message);

  std::string site_;
  std::string socket_url_;
  Invitation invitation_;
  HostToken token_{};
  std::string link_;
  RoomHost room_;
  FrameSealer sealer_;
  FrameOpener opener_;
  std::unique_ptr<RelayClient> client_;
  std::chrono::steady_clock::time_point next_try_{};
  Wait retry_ = kFirstRetry;
  std::string status_;
  uint64_t bytes_sent_ = 0;
  // Frames said since the last flush, encoded, by whom they go to, in the order said.
  std::vector<std::pair<uint8_t, std::vector<uint8_t>>> pending_;
};

class RoomGuestSession {
 public:
  enum class State : uint8_t {
    kConnecting,  // not in the room yet, or again after a drop: "Reconnecting..."
    kInRoom,      // in the room
    kInvalid,     // the link, or the room it names, is no more: nothing to reconnect to
    kRemoved,     // the host removed this guest
  };

  // Throws std::invalid_argument with kInvalidInvitation for a link that cannot be read.
  RoomGuestSession(const std::string& link, std::string name);
  ~RoomGuestSession();

  RoomGuest& guest() { return guest_; }
  State state() const { return state_; }
  // Whether the host is in the room now (it may have gone for a moment: a reload, a drop).
  bool host_present() const { return host_present_; }
  // The line the guest's screen shows for its state: "Reconnecting...", the invitation's
  // words; empty while all is well.
  std::string StatusLine() const;

  void Poll(Machine& machine, double now, Wait wait);

 private:
  void Connect(Machine& machine);
  void Drop(uint16_t code);
  void Handle(Machine& machine, double now, const std::vector<uint8_t>& message);

  std::string socket_url_;
  Invitation invitation_;
  RoomGuest guest_;
  FrameSealer sealer_;
  FrameOpener opener_;
  std::unique_ptr<RelayClient> client_;
  State state_ = State::kConnecting;
  bool ever_joined_ = false;
  bool host_present_ = false;
  std::chrono::steady_clock::time_point first_unknown_{};  // the room unknown since
  std::chrono::steady_clock::time_point next_try_{};
  Wait retry_ = kFirstRetry;
};

}  // namespace tob::room
