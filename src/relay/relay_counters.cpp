/*
 * Writes the relay's counters as a page in Prometheus' text format. MetricsText sends the
 * single-valued gauges and counters through Metric, then builds the labelled series of close
 * reasons itself. It works from the struct it is given and keeps nothing between calls.
 */
#include "relay/relay_counters.h"

namespace tob::relay {
namespace {

// Appends three lines for one metric: HELP, TYPE and the sample. Name and help go in unescaped, so
// neither may hold a line break or a backslash.
void Metric(std::string& out, const char* name, const char* type, const char* help,
            uint64_t value) {
  out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n" +
         name + " " + std::to_string(value) + "\n";
}

}  // namespace

std::string MetricsText(const RelayCounters& c) {
  std::string out;
  Metric(out, "toberick_relay_connections", "gauge", "Open connections.", c.connections);
  Metric(out, "toberick_relay_rooms", "gauge", "Open rooms.", c.rooms);
  Metric(out, "toberick_relay_members", "gauge", "Members in open rooms.", c.members);
  Metric(out, "toberick_relay_connections_accepted_total", "counter", "Connections accepted.",
         c.connections_accepted);
  Metric(out, "toberick_relay_http_requests_total", "counter", "HTTP requests answered.",
         c.http_requests);
  Metric(out, "toberick_relay_rooms_opened_total", "counter", "Rooms opened.", c.rooms_opened);
  Metric(out, "toberick_relay_rooms_closed_total", "counter", "Rooms closed.", c.rooms_closed);
  Metric(out, "toberick_relay_frames_received_total", "counter", "Frames sent by members.",
         c.frames_received);
  Metric(out, "toberick_relay_frames_forwarded_total", "counter",
         "Frames delivered to members (once per receiver).", c.frames_delivered);
  Metric(out, "toberick_relay_bytes_forwarded_total", "counter",
         "Bytes delivered to members, envelopes included.", c.bytes_delivered);
  Metric(out, "toberick_relay_frames_to_nobody_total", "counter",
         "Frames addressed to a member not in the room, dropped.", c.frames_to_nobody);
  out +=
      "# HELP toberick_relay_refused_total Connections closed by the relay, by reason.\n"
      "# TYPE toberick_relay_refused_total counter\n";
  // One HELP and TYPE pair heads the whole family, so Metric, which repeats them for each sample,
  // does not fit. The index is cast back to a CloseReason: the enum must run from 0 without gaps.
  // Reasons counted 0 times are written too.
  for (int i = 0; i < room::kCloseReasonCount; ++i) {
    out += std::string("toberick_relay_refused_total{reason=\"") +
           room::CloseReasonName(static_cast<room::CloseReason>(i)) + "\"} " +
           std::to_string(c.closed[i]) + "\n";
  }
  return out;
}

}  // namespace tob::relay
