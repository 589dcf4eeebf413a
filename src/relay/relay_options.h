#pragma once
// The relay's settings, and its command line.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "relay/room_table.h"

namespace tob::relay {

struct RelayOptions {
  std::string address = "127.0.0.1";  // --listen ADDRESS:PORT ([::1]:8080 for IPv6)
  uint16_t port = 8080;               // 0: any free port (tests)
  std::filesystem::path site;         // --site: the folder served; empty: no files
  std::filesystem::path tls_cert;     // --tls-cert and --tls-key: HTTPS and wss:// on the port
  std::filesystem::path tls_key;
  RoomLimits rooms;                               // --max-members, --idle-seconds
  std::chrono::milliseconds join_timeout{10000};  // --join-seconds: a socket that joins no room
  double rate_messages = 500;             // --rate-messages: a connection's messages a second...
  double rate_bytes = 1 << 20;            // --rate-bytes: ...and bytes; each may burst two seconds'
  std::size_t max_queue_bytes = 1 << 20;  // --max-queue: waiting to be sent to one member
  std::size_t max_connections = 20000;    // --max-connections
  bool metrics_from_anywhere = false;     // --metrics-from-anywhere: else loopback only
  bool handle_signals = false;            // the program stops on SIGTERM and SIGINT
};

struct ParsedRelayOptions {
  std::optional<RelayOptions> options;  // empty: error (or help) says why
  std::string error;
  bool help = false;
};
ParsedRelayOptions ParseRelayOptions(const std::vector<std::string>& args);
std::string RelayUsage();

}  // namespace tob::relay
