#pragma once
// The relay: one event loop on one thread serving the site's files over HTTP(S), /metrics, and
// the rooms over WebSocket at /room (room/relay_envelope.h says what it reads of them).
//
// It is built on Boost.Beast and Boost.Asio (Debian's libboost-dev) rather than libwebsockets:
// Beast is headers only, so the relay adds no run-time library but OpenSSL; its HTTP and
// WebSocket parts are the same objects over a plain or a TLS stream; and Asio's timers and signal
// handling let one loop do everything without a thread or a poll of its own. The same Beast
// WebSocket client (room/relay_client/) serves the hosts and the tests.
#include <memory>

#include "relay/relay_counters.h"
#include "relay/relay_options.h"

namespace tob::relay {

class RelayServer {
 public:
  // Binds and listens (port 0: a free one); throws std::runtime_error saying what failed (the
  // address, the certificate, the site folder).
  explicit RelayServer(RelayOptions options);
  ~RelayServer();
  RelayServer(const RelayServer&) = delete;
  RelayServer& operator=(const RelayServer&) = delete;

  uint16_t port() const;

  // Serves until Stop (or, with handle_signals, SIGTERM or SIGINT), on the calling thread.
  void Run();
  // From any thread: stops taking connections, closes every room and connection (the rooms'
  // members are told the relay stops), and Run returns within a second.
  void Stop();

  // The counters now, from any thread (through the loop while it runs).
  RelayCounters Counters();

  struct State;  // relay_server.cpp's

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tob::relay
