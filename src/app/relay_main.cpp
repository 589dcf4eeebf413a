// toberick-relay: serves the built page and its rooms (docs/relay.md).
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "relay/relay_server.h"

// Parses the options, then serves until Run returns. Help goes to stdout with status 0; unusable
// options put the error and the usage on stderr with status 2. An exception while the server is
// built or runs ends in status 1. The address line needs the built server for its port, and
// brackets an address containing colons to set them apart from the port's.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const tob::relay::ParsedRelayOptions parsed = tob::relay::ParseRelayOptions(args);
  if (parsed.help) {
    std::cout << tob::relay::RelayUsage();
    return 0;
  }
  if (!parsed.options) {
    std::cerr << "toberick-relay: " << parsed.error << "\n" << tob::relay::RelayUsage();
    return 2;
  }
  try {
    tob::relay::RelayServer server(*parsed.options);
    const tob::relay::RelayOptions& o = *parsed.options;
    const bool v6 = o.address.find(':') != std::string::npos;
    std::cerr << "toberick-relay: " << (o.tls_cert.empty() ? "http" : "https") << "://"
              << (v6 ? "[" + o.address + "]" : o.address) << ":" << server.port() << "/ "
              << (o.site.empty() ? "(no site)" : "serving " + o.site.string()) << ", rooms at /room"
              << std::endl;
    server.Run();
    std::cerr << "toberick-relay: stopped" << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "toberick-relay: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
