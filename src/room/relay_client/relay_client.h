#pragma once
// A member's connection to a relay over WebSocket (Boost.Beast), plain or TLS: what a host
// program and the tests use to join a room, send and receive. Each call waits at most its time
// limit, running the connection's own event loop on the calling thread meanwhile; nothing runs
// between calls, and nothing waits by spinning.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "room/relay_envelope.h"

namespace tob::room {

struct RelayAddress {
  std::string host;
  uint16_t port = 80;
  std::string path = "/room";
  bool tls = false;
  bool verify_peer = true;  // TLS: check the certificate against the system's authorities
};

// ws://host:port/path or wss://...; nullopt for anything else.
std::optional<RelayAddress> ParseRelayUrl(std::string_view url);

class RelayClientError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RelayClient {
 public:
  using Duration = std::chrono::milliseconds;
  static constexpr Duration kDefaultWait{5000};

  // Connects and opens the WebSocket; throws RelayClientError saying what failed.
  explicit RelayClient(const RelayAddress& address, Duration wait = kDefaultWait);
  ~RelayClient();
  RelayClient(const RelayClient&) = delete;
  RelayClient& operator=(const RelayClient&) = delete;

  // Sends one binary message as it is (tests send malformed ones too); throws RelayClientError
  // when it cannot go in time or the connection is closed.
  void SendBytes(std::span<const uint8_t> bytes, Duration wait = kDefaultWait);
  void SendText(const std::string& text, Duration wait = kDefaultWait);
  void Send(const Envelope& envelope, Duration wait = kDefaultWait);

  // The next message, or nullopt when none came in time or the connection is closed.
  std::optional<std::vector<uint8_t>> Receive(Duration wait = kDefaultWait);
  // The next message as an envelope; throws RelayClientError for one that is none.
  std::optional<Envelope> ReceiveEnvelope(Duration wait = kDefaultWait);

  // Waits for the relay to close (messages before it are dropped); whether it did in time.
  bool WaitClosed(Duration wait = kDefaultWait);
  bool closed() const;
  // The relay's close code and words; 1006 when the connection ended without a close.
  uint16_t close_code() const;
  std::string close_words() const;

  // Closes from this side (1000), waiting at most `wait` for the answer.
  void Close(Duration wait = std::chrono::milliseconds(1000));

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tob::room
