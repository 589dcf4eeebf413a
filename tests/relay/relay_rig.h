#pragma once
// A relay on 127.0.0.1 at a free port, on a thread of its own, stopped when the rig goes, and
// members joined to its rooms through the hosts' client.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <variant>

#include "relay/relay_server.h"
#include "room/relay_client/relay_client.h"

namespace tob::relay::test {

using room::RelayClient;
using namespace std::chrono_literals;

inline RelayOptions OnLoopback(RelayOptions options = {}) {
  options.address = "127.0.0.1";
  options.port = 0;
  return options;
}

class RelayRig {
 public:
  explicit RelayRig(RelayOptions options = {})
      : server_(OnLoopback(std::move(options))), thread_([this] { server_.Run(); }) {}
  ~RelayRig() {
    server_.Stop();
    thread_.join();
  }

  RelayServer& server() { return server_; }
  uint16_t port() const { return server_.port(); }
  room::RelayAddress address() const { return {"127.0.0.1", port(), "/room", false, false}; }

  std::unique_ptr<RelayClient> Connect() { return std::make_unique<RelayClient>(address()); }

  // A member who joined, its Joined answer checked; nullptr (with a failure) if it was refused.
  std::unique_ptr<RelayClient> Host(const room::RoomId& id, const room::HostToken& token,
                                    room::Joined* joined = nullptr) {
    return Join(room::JoinAsHost{id, token}, joined);
  }
  std::unique_ptr<RelayClient> Guest(const room::RoomId& id, room::Joined* joined = nullptr) {
    return Join(room::JoinAsGuest{id}, joined);
  }

 private:
  std::unique_ptr<RelayClient> Join(const room::Envelope& join, room::Joined* joined) {
    auto client = Connect();
    client->Send(join);
    std::optional<room::Envelope> answer = client->ReceiveEnvelope();
    if (!answer || !std::holds_alternative<room::Joined>(*answer)) {
      ADD_FAILURE() << "no Joined answer; closed " << client->close_code() << " "
                    << client->close_words();
      return nullptr;
    }
    if (joined) *joined = std::get<room::Joined>(*answer);
    return client;
  }

  RelayServer server_;
  std::thread thread_;
};

// The next envelope, which must be a T.
template <class T>
T Expect(RelayClient& client, RelayClient::Duration wait = RelayClient::kDefaultWait) {
  std::optional<room::Envelope> e = client.ReceiveEnvelope(wait);
  if (!e) {
    ADD_FAILURE() << "nothing came; closed: " << client.closed() << " " << client.close_code();
    return T{};
  }
  if (!std::holds_alternative<T>(*e)) {
    ADD_FAILURE() << "another envelope came (index " << e->index() << ")";
    return T{};
  }
  return std::get<T>(*e);
}

inline room::HostToken NewToken() {
  room::HostToken token;
  room::RandomBytes(token);
  return token;
}

}  // namespace tob::relay::test
