#pragma once
// What the relay counts, for its /metrics page (Prometheus' text format). Counts only: no room
// id, no address, nothing of what was said.
#include <array>
#include <cstdint>
#include <string>

#include "room/relay_envelope.h"

namespace tob::relay {

struct RelayCounters {
  // Now.
  uint64_t connections = 0;  // open TCP connections, HTTP and WebSocket
  uint64_t rooms = 0;
  uint64_t members = 0;
  // Since the start.
  uint64_t connections_accepted = 0;
  uint64_t http_requests = 0;
  uint64_t rooms_opened = 0;
  uint64_t rooms_closed = 0;
  uint64_t frames_received = 0;   // sends from members
  uint64_t frames_delivered = 0;  // deliveries to members (a broadcast counts once a receiver)
  uint64_t bytes_delivered = 0;   // the deliveries' bytes, envelopes included
  uint64_t frames_to_nobody = 0;  // sends to a member who is not (or no longer) in the room
  std::array<uint64_t, room::kCloseReasonCount> closed{};  // connections closed, by reason

  void Count(room::CloseReason reason) { ++closed[static_cast<int>(reason)]; }
  uint64_t Closed(room::CloseReason reason) const { return closed[static_cast<int>(reason)]; }
};

// The counters as a /metrics page.
std::string MetricsText(const RelayCounters& counters);

}  // namespace tob::relay
