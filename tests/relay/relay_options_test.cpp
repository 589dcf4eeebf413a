// The relay's command line: what each option sets, and every bad one said.
#include <gtest/gtest.h>

#include "relay/relay_options.h"

namespace tob::relay {
namespace {

// A parse gives back three things: the options, which are present when the arguments were good, an
// error text, and a help flag. Options that aren't named keep their defaults, so an empty list
// shows the defaults themselves.
TEST(RelayOptions, TheDefaultsServeLoopbackAndOptionsChangeThem) {
  const ParsedRelayOptions none = ParseRelayOptions({});
  // An ASSERT, since the lines below read through the optional and must not run when it is empty.
  ASSERT_TRUE(none.options);
  EXPECT_EQ(none.options->address, "127.0.0.1");
  EXPECT_EQ(none.options->port, 8080);
  EXPECT_EQ(none.options->rooms.max_members, 8u);
  EXPECT_TRUE(none.options->handle_signals);

  const ParsedRelayOptions all = ParseRelayOptions({"--listen",
                                                    "[::]:443",
                                                    "--site",
                                                    "build-web/site",
                                                    "--tls-cert",
                                                    "c.pem",
                                                    "--tls-key",
                                                    "k.pem",
                                                    "--max-members",
                                                    "4",
                                                    "--idle-seconds",
                                                    "0.5",
                                                    "--join-seconds",
                                                    "3",
                                                    "--rate-messages",
                                                    "20",
                                                    "--rate-bytes",
                                                    "65536",
                                                    "--max-queue",
                                                    "100000",
                                                    "--max-connections",
                                                    "50",
                                                    "--metrics-from-anywhere"});
  ASSERT_TRUE(all.options) << all.error;
  const RelayOptions& o = *all.options;
  // The brackets part an IPv6 address from its port, as the address has colons of its own. They
  // are dropped from the result: "[::]:443" gives "::" and 443.
  EXPECT_EQ(o.address, "::");
  EXPECT_EQ(o.port, 443);
  EXPECT_EQ(o.site, "build-web/site");
  EXPECT_EQ(o.tls_cert, "c.pem");
  EXPECT_EQ(o.tls_key, "k.pem");
  EXPECT_EQ(o.rooms.max_members, 4u);
  // Fractions of a second count: "0.5" becomes 500 ms rather than being cut to 0, a value the
  // parser refuses.
  EXPECT_EQ(o.rooms.idle, std::chrono::milliseconds(500));
  EXPECT_EQ(o.join_timeout, std::chrono::seconds(3));
  EXPECT_EQ(o.rate_messages, 20);
  EXPECT_EQ(o.rate_bytes, 65536);
  EXPECT_EQ(o.max_queue_bytes, 100000u);
  EXPECT_EQ(o.max_connections, 50u);
  EXPECT_TRUE(o.metrics_from_anywhere);
  EXPECT_TRUE(ParseRelayOptions({"--help"}).help);
}

TEST(RelayOptions, BadOptionsAreSaid) {
  // Each row pairs arguments with words their error must hold. The values sit just outside a rule:
  // a port with no address, a port above 65535, no colon after the bracket, one member or 300, a
  // certificate without its key.
  const std::pair<std::vector<std::string>, const char*> kBad[] = {
      {{"--listen", "8080"}, "bad value for --listen"},
      {{"--listen", "127.0.0.1:99999"}, "bad value for --listen"},
      {{"--listen", "[::1]8080"}, "bad value for --listen"},
      {{"--listen"}, "--listen needs a value"},
      {{"--max-members", "1"}, "bad value for --max-members"},
      {{"--max-members", "300"}, "bad value for --max-members"},
      {{"--idle-seconds", "0"}, "bad value for --idle-seconds"},
      {{"--idle-seconds", "soon"}, "bad value for --idle-seconds"},
      {{"--rate-bytes", "10"}, "bad value for --rate-bytes"},
      {{"--tls-cert", "c.pem"}, "--tls-cert and --tls-key go together"},
      {{"--colour", "red"}, "unknown option --colour"},
      {{"stray"}, "unknown argument stray"},
  };
  for (const auto& [args, says] : kBad) {
    const ParsedRelayOptions parsed = ParseRelayOptions(args);
    // A failed parse leaves no options at all, so a caller can't start on half-read ones.
    EXPECT_FALSE(parsed.options) << says;
    // Searched for, not compared whole, so the message may say more than the words in the table.
    EXPECT_NE(parsed.error.find(says), std::string::npos) << parsed.error;
  }
}

}  // namespace
}  // namespace tob::relay
