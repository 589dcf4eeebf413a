/*
 * Turns the command line into RelayOptions, or into an error text or a request for help.
 * ParseRelayOptions walks the arguments once and fills a local RelayOptions through Number,
 * Seconds and Listen, which report failure by returning false. The result is handed over after the
 * last check, so a caller never gets half-read options.
 */
#include "relay/relay_options.h"

#include <charconv>
#include <cmath>

namespace tob::relay {
namespace {

// The whole text must be the number: "12x" stops before the end and fails, as do an empty text and
// one out of T's range, such as "70000" for the 16-bit port.
template <class T>
bool Number(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Written as !(s > 0) so that NaN, which from_chars can read, fails too. The upper bound keeps the
// product far inside int64_t. "1.5" gives 1500 ms; "0.0004" rounds to 0 ms and is refused by the
// last line.
bool Seconds(const std::string& text, std::chrono::milliseconds& out) {
  double s = 0;
  if (!Number(text, s) || !(s > 0) || s > 1e7) return false;
  out = std::chrono::milliseconds(static_cast<int64_t>(std::llround(s * 1000)));
  return out.count() > 0;
}

// "[::1]:8080" has its bracket at 4 and its colon at 5, giving "::1" and 8080. Without brackets
// the last colon divides address and port. The address itself is checked later, when RelayServer
// is constructed.
bool Listen(const std::string& text, RelayOptions& o) {
  std::size_t colon;
  if (!text.empty() && text[0] == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      return false;
    }
    o.address = text.substr(1, close - 1);
    colon = close + 1;
  } else {
    colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    o.address = text.substr(0, colon);
  }
  return Number(text.substr(colon + 1), o.port);
}

}  // namespace

std::string RelayUsage() {
  return "usage: toberick-relay [options]\n"
         "Serves a site's files and its rooms (WebSocket at /room), keeping nothing on disk.\n"
         "  --listen ADDRESS:PORT    where to listen (127.0.0.1:8080; [::]:443 for all)\n"
         "  --site FOLDER            the folder of files to serve (the built page)\n"
         "  --tls-cert FILE          a PEM certificate chain: serve HTTPS and wss://\n"
         "  --tls-key FILE           its PEM private key\n"
         "  --max-members N          members of a room, its host included (8)\n"
         "  --idle-seconds S         close a room nobody sent anything in for S seconds (900)\n"
         "  --join-seconds S         close a room socket that joins no room in S seconds (10)\n"
         "  --rate-messages N        a connection's messages a second, bursts of 2 s (500)\n"
         "  --rate-bytes N           a connection's bytes a second, bursts of 2 s (1048576)\n"
         "  --max-queue BYTES        what may wait to be sent to a slow member (1048576)\n"
         "  --max-connections N      open connections at once (20000)\n"
         "  --metrics-from-anywhere  answer /metrics to every address, not loopback only\n"
         "  --help                   this text\n";
}

ParsedRelayOptions ParseRelayOptions(const std::vector<std::string>& args) {
  ParsedRelayOptions out;
  RelayOptions o;
  o.handle_signals = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--help" || name == "-h") {
      out.help = true;
      return out;
    }
    if (name == "--metrics-from-anywhere") {
      o.metrics_from_anywhere = true;
      continue;
    }
    // The options that take no value are dealt with above; from here on each name uses up the
    // argument after it, even one that begins with "--".
    if (i + 1 >= args.size()) {
      out.error = name.rfind("--", 0) == 0 ? name + " needs a value" : "unknown argument " + name;
      return out;
    }
    const std::string& value = args[++i];
    bool ok = true;
    double number = 0;
    if (name == "--listen") {
      ok = Listen(value, o);
    } else if (name == "--site") {
      o.site = value;
    } else if (name == "--tls-cert") {
      o.tls_cert = value;
    } else if (name == "--tls-key") {
      o.tls_key = value;
    } else if (name == "--max-members") {
      ok = Number(value, o.rooms.max_members) && o.rooms.max_members >= 2 &&
           o.rooms.max_members <= 254;
    } else if (name == "--idle-seconds") {
      // Seconds writes through a reference to milliseconds, so the value passes through a local.
      std::chrono::milliseconds ms{};
      ok = Seconds(value, ms);
      o.rooms.idle = ms;
    } else if (name == "--join-seconds") {
      ok = Seconds(value, o.join_timeout);
    } else if (name == "--rate-messages") {
      ok = Number(value, number) && number >= 1;
      o.rate_messages = number;
    } else if (name == "--rate-bytes") {
      ok = Number(value, number) && number >= 1024;
      o.rate_bytes = number;
    } else if (name == "--max-queue") {
      ok = Number(value, o.max_queue_bytes) && o.max_queue_bytes >= 65536;
    } else if (name == "--max-connections") {
      ok = Number(value, o.max_connections) && o.max_connections >= 1;
    } else {
      out.error = "unknown option " + name;
      return out;
    }
    if (!ok) {
      out.error = "bad value for ";
      out.error += name;
      out.error += ": ";
      out.error += value;
      return out;
    }
  }
  // Either both paths are given or neither; an empty value counts as not given.
  if (o.tls_cert.empty() != o.tls_key.empty()) {
    out.error = "--tls-cert and --tls-key go together";
    return out;
  }
  out.options = o;
  return out;
}

}  // namespace tob::relay
