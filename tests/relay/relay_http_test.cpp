// The relay as a web server: the site's files over HTTP and HTTPS, /metrics, what it refuses,
// and stopping (from the program's SIGTERM too) within a second.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Boost 1.74's Asio uses std::exchange without including its header.
#include <utility>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <cstdio>
#include <fstream>
#include <regex>

#include "relay_rig.h"
#include "temp_folder.h"

namespace tob::relay::test {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;
using room::CloseCode;
using room::CloseReason;

// The parts of a response the tests look at, copied out so that they outlive the parser. The
// length is the header's text, kept apart from the body because a HEAD reply has the one without
// the other.
struct Reply {
  unsigned status = 0;
  std::string type;
  std::string length;
  std::string body;
};

// Sends one request and blocks until its response is complete. It works on a plain socket and on a
// TLS stream alike, and leaves the stream open for another call.
template <class Stream>
Reply Exchange(Stream& stream, http::verb verb, const std::string& target) {
  // Version 11 is HTTP/1.1, where a connection stays open after a response unless one side says
  // otherwise.
  http::request<http::empty_body> req{verb, target, 11};
  req.set(http::field::host, "127.0.0.1");
  http::write(stream, req);
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // The response to HEAD may announce a Content-Length but carries no body; without this the
  // parser would wait for bytes that do not come.
  parser.skip(verb == http::verb::head);
  http::read(stream, buffer, parser);
  const auto& res = parser.get();
  return {res.result_int(), std::string(res[http::field::content_type]),
          std::string(res[http::field::content_length]), res.body()};
}

// Uses a new plain connection for each request, closed on return, so one refusal cannot affect the
// next check.
Reply Fetch(uint16_t port, const std::string& target, http::verb verb = http::verb::get) {
  net::io_context io;
  tcp::socket socket(io);
  socket.connect({net::ip::make_address("127.0.0.1"), port});
  return Exchange(socket, verb, target);
}

// Lays out a site folder with a page, a binary file and a symlink that leads to a file beside the
// folder. Each test builds its relay from the options as a local object, so the relay is gone
// before the folder's object is destroyed.
class RelayHttp : public ::testing::Test {
 protected:
  RelayHttp() {
    const auto site = top.Folder("site");
    std::ofstream(site / "index.html") << "<!doctype html><title>TOBERICK</title>";
    // The explicit length matters: the content starts with a zero byte, at which a plain literal
    // would end as an empty string.
    std::ofstream(site / "toberick.wasm") << std::string("\0asm", 4);
    std::ofstream(top.path() / "secret.txt") << "secret";
    std::filesystem::create_symlink(top.path() / "secret.txt", site / "out.txt");
    options.site = site;
  }
  ::tob::test::TempFolder top{"toberick-relay-http"};
  RelayOptions options;
};

TEST_F(RelayHttp, TheSitesFilesAreServedAndNothingOutsideIt) {
  RelayRig rig(options);
  const Reply index = Fetch(rig.port(), "/");
  EXPECT_EQ(index.status, 200u);
  EXPECT_EQ(index.type, "text/html; charset=utf-8");
  EXPECT_EQ(index.body, "<!doctype html><title>TOBERICK</title>");
  const Reply wasm = Fetch(rig.port(), "/toberick.wasm");
  EXPECT_EQ(wasm.type, "application/wasm");
  EXPECT_EQ(wasm.body, std::string("\0asm", 4));
  const Reply head = Fetch(rig.port(), "/index.html", http::verb::head);
  EXPECT_EQ(head.status, 200u);
  EXPECT_EQ(head.length, std::to_string(index.body.size()));
  EXPECT_TRUE(head.body.empty());

  // The target goes out as written, so the relay itself has to recognise the parent step, plain or
  // percent-encoded. The symlink has a harmless-looking path and is answered like a file that does
  // not exist.
  EXPECT_EQ(Fetch(rig.port(), "/../secret.txt").status, 400u);
  EXPECT_EQ(Fetch(rig.port(), "/%2e%2e/secret.txt").status, 400u);
  EXPECT_EQ(Fetch(rig.port(), "/out.txt").status, 404u);
  EXPECT_EQ(Fetch(rig.port(), "/missing").status, 404u);
  EXPECT_EQ(Fetch(rig.port(), "/index.html", http::verb::post).status, 405u);
  EXPECT_EQ(Fetch(rig.port(), "/room").status, 404u);  // rooms only as WebSockets
}

TEST_F(RelayHttp, OneConnectionAsksForOneFileAfterAnother) {
  RelayRig rig(options);
  net::io_context io;
  tcp::socket socket(io);
  socket.connect({net::ip::make_address("127.0.0.1"), rig.port()});
  EXPECT_EQ(Exchange(socket, http::verb::get, "/").status, 200u);
  // The error in the middle must leave the connection usable, or the third exchange would throw.
  EXPECT_EQ(Exchange(socket, http::verb::get, "/missing").status, 404u);
  EXPECT_EQ(Exchange(socket, http::verb::get, "/toberick.wasm").status, 200u);
}

TEST_F(RelayHttp, MetricsCountRoomsMembersFramesAndRefusals) {
  RelayRig rig(options);
  const room::RoomId id = room::NewRoomId();
  auto host = rig.Host(id, NewToken());
  auto guest = rig.Guest(id);
  ASSERT_TRUE(host && guest);
  // Each step waits for its effect to arrive before the next, so the counters are settled when the
  // metrics are fetched.
  Expect<room::MemberJoined>(*host);
  host->Send(room::Send{room::kEveryone, std::vector<uint8_t>(10, 1)});
  Expect<room::Deliver>(*guest);
  // This client is refused and closed, so it adds to the refusals but not to the two members.
  auto unknown = rig.Connect();
  unknown->Send(room::JoinAsGuest{room::NewRoomId()});
  ASSERT_TRUE(unknown->WaitClosed());

  const Reply metrics = Fetch(rig.port(), "/metrics");
  EXPECT_EQ(metrics.status, 200u);
  EXPECT_EQ(metrics.type, "text/plain; version=0.0.4; charset=utf-8");
  // The newlines on both sides make a needle match a whole line, so a value of 1 is not found in
  // 10. The single frame has 10 bytes of payload but counts as 13, so the byte counter covers more
  // than the payload.
  for (const char* line : {"\ntoberick_relay_rooms 1\n", "\ntoberick_relay_members 2\n",
                           "\ntoberick_relay_frames_forwarded_total 1\n",
                           "\ntoberick_relay_bytes_forwarded_total 13\n",
                           "\ntoberick_relay_refused_total{reason=\"unknown_room\"} 1\n",
                           "\ntoberick_relay_refused_total{reason=\"too_big\"} 0\n",
                           "\n# TYPE toberick_relay_rooms gauge\n"}) {
    EXPECT_NE(metrics.body.find(line), std::string::npos) << line;
  }
  // Every sample line is a name, maybe labels, and a number.
  std::istringstream lines(metrics.body);
  // Accepts whole, non-negative numbers only, and no label but the reason.
  const std::regex sample(R"(([a-z_]+)(\{reason="[a-z_]+"\})? [0-9]+)");
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("# ", 0) == 0) continue;
    EXPECT_TRUE(std::regex_match(line, sample)) << line;
  }
}

TEST(RelayStop, StoppingClosesEveryRoomAndConnectionWithinASecond) {
  // Held by pointer so that the test can destroy the relay early and include that in the measured
  // time.
  auto rig = std::make_unique<RelayRig>();
  const room::RoomId id = room::NewRoomId();
  auto host = rig->Host(id, NewToken());
  auto guest = rig->Guest(id);
  // Connected but in no room: stopping has to reach such a connection too.
  auto lurker = rig->Connect();
  ASSERT_TRUE(host && guest);
  // The relay takes a socket's upgrade on its own loop a moment after the client has its answer;
  // a stop before that cuts the socket (which a client takes as a drop, and comes back from).
  std::this_thread::sleep_for(100ms);
  const auto start = std::chrono::steady_clock::now();
  rig->server().Stop();
  for (RelayClient* c : {host.get(), guest.get(), lurker.get()}) {
    // Each wait has its own limit of a second; the check at the end holds all of them and the
    // shutdown together to one second.
    ASSERT_TRUE(c->WaitClosed(1000ms));
    EXPECT_EQ(c->close_code(), CloseCode(CloseReason::kRelayStopping));
  }
  rig.reset();  // returns when the relay's loop has ended
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
}

TEST(RelayStop, TheProgramStopsCleanlyOnSigterm) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const std::string program = std::string(TOBERICK_BINARY_DIR) + "/toberick-relay";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The program's messages are read from its standard error, which now leads into the pipe.
    dup2(out[1], 2);
    close(out[0]);
    // Port 0 lets the system pick a free port, which the test then learns from the program's first
    // line.
    execl(program.c_str(), program.c_str(), "--listen", "127.0.0.1:0", nullptr);
    // Reached only if the program could not be started. _exit skips the exit handlers and stdio
    // buffers this child copied from the test process.
    _exit(127);
  }
  // With the parent's copy of the write end closed, a program that dies gives end of file instead
  // of leaving fgets waiting.
  close(out[1]);
  // Its first line says where it listens.
  FILE* said = fdopen(out[0], "r");
  char line[256] = {};
  ASSERT_NE(fgets(line, sizeof line, said), nullptr);
  std::cmatch m;
  ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(http://127\.0\.0\.1:([0-9]+)/)"))) << line;
  const room::RelayAddress address{"127.0.0.1", static_cast<uint16_t>(std::stoi(m[1])), "/room",
                                   false, false};
  RelayClient host(address);
  host.Send(room::JoinAsHost{room::NewRoomId(), NewToken()});
  // The answer shows that the relay has dealt with the join before the signal is sent.
  ASSERT_TRUE(host.ReceiveEnvelope());

  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(host.WaitClosed(1000ms));
  EXPECT_EQ(host.close_code(), CloseCode(CloseReason::kRelayStopping));
  int status = 0;
  // Polling instead of a blocking waitpid lets a program that hangs fail the test after two
  // seconds.
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    ASSERT_LT(std::chrono::steady_clock::now() - start, 2000ms) << "still running";
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
  // Being killed by the signal's default action would also end the process; only a normal exit
  // with status 0 counts.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  // What the program wrote before it ended is still in the pipe.
  ASSERT_NE(fgets(line, sizeof line, said), nullptr);
  EXPECT_STREQ(line, "toberick-relay: stopped\n");
  // Closes the pipe's read end as well, which fdopen handed over to the stream.
  fclose(said);
}

// A certificate of its own for localhost, and its key, as PEM files.
void MakeCertificate(const std::filesystem::path& cert, const std::filesystem::path& key) {
  EVP_PKEY* pkey = EVP_EC_gen("P-256");
  // The ASSERT macros return from this function only, and need it to return void.
  ASSERT_NE(pkey, nullptr);
  X509* x = X509_new();
  // The field counts from zero: 2 means an X.509 version 3 certificate.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
  // Valid from a minute ago until an hour from now, so the start cannot lie in the future by a
  // rounding of the clock.
  X509_gmtime_adj(X509_getm_notBefore(x), -60);
  X509_gmtime_adj(X509_getm_notAfter(x), 3600);
  X509_set_pubkey(x, pkey);
  // This points into the certificate and is not freed separately. Using it as the issuer too makes
  // the certificate self-signed.
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_set_issuer_name(x, name);
  // Signing comes last because the signature covers the fields set above.
  ASSERT_GT(X509_sign(x, pkey, EVP_sha256()), 0);
  FILE* f = fopen(cert.c_str(), "w");
  PEM_write_X509(f, x);
  fclose(f);
  f = fopen(key.c_str(), "w");
  PEM_write_PrivateKey(f, pkey, nullptr, nullptr, 0, nullptr, nullptr);
  fclose(f);
  X509_free(x);
  EVP_PKEY_free(pkey);
}

TEST_F(RelayHttp, WithACertificateTheSiteAndTheRoomsAreServedOverTls) {
  options.tls_cert = top.path() / "cert.pem";
  options.tls_key = top.path() / "key.pem";
  MakeCertificate(options.tls_cert, options.tls_key);
  RelayRig rig(options);

  net::io_context io;
  // Verification is not switched on here, so the handshake accepts the self-signed certificate.
  ssl::context context(ssl::context::tls_client);
  beast::ssl_stream<tcp::socket> stream(io, context);
  stream.next_layer().connect({net::ip::make_address("127.0.0.1"), rig.port()});
  stream.handshake(ssl::stream_base::client);
  const Reply index = Exchange(stream, http::verb::get, "/");
  EXPECT_EQ(index.status, 200u);
  EXPECT_EQ(index.body, "<!doctype html><title>TOBERICK</title>");

  room::RelayAddress address = rig.address();
  address.tls = true;
  address.verify_peer = false;  // a certificate nobody vouches for
  const room::RoomId id = room::NewRoomId();
  RelayClient host(address), guest(address);
  host.Send(room::JoinAsHost{id, NewToken()});
  // The room has to exist before the guest asks for it; joining an unknown room is refused.
  Expect<room::Joined>(host);
  guest.Send(room::JoinAsGuest{id});
  Expect<room::Joined>(guest);
  host.Send(room::Send{1, {4, 5, 6}});
  EXPECT_EQ(Expect<room::Deliver>(guest).frame, (std::vector<uint8_t>{4, 5, 6}));

  // The client checks certificates unless told not to; a plain client gets nothing.
  address.verify_peer = true;
  // The constructor itself connects and throws on failure. The braces are needed: with parentheses
  // the statement would declare a new variable called address.
  EXPECT_THROW(RelayClient{address}, room::RelayClientError);
  EXPECT_THROW(RelayClient{rig.address()}, room::RelayClientError);
}

}  // namespace
}  // namespace tob::relay::test
