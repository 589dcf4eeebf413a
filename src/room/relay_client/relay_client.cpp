/*
 * Runs one WebSocket connection, plain or TLS, behind blocking calls with time limits. RelayClient
 * picks a Connection for one of two stream types and reaches it through Impl, so its own methods
 * need not know which one is in use. Operations are started asynchronously, and their handlers run
 * only while a call is turning the io_context. One read is kept pending from the end of the
 * constructor until a read fails; it fills inbox_, even during a send, and Receive empties it. The
 * failed read sets closed and the close code, which the public accessors report.
 */
#include "room/relay_client/relay_client.h"

// Boost 1.74's Asio uses std::exchange without including its header.
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <charconv>
#include <deque>
#include <functional>
#include <type_traits>

namespace tob::room {

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;

std::optional<RelayAddress> ParseRelayUrl(std::string_view url) {
  RelayAddress out;
  if (url.rfind("wss://", 0) == 0) {
    out.tls = true;
    out.port = 443;
    url.remove_prefix(6);
  } else if (url.rfind("ws://", 0) == 0) {
    url.remove_prefix(5);
  } else {
    return std::nullopt;
  }
  const std::size_t slash = url.find('/');
  std::string_view authority = url.substr(0, slash);
  if (slash != std::string_view::npos) out.path = std::string(url.substr(slash));
  std::string_view port;
  if (!authority.empty() && authority[0] == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    out.host = std::string(authority.substr(1, close - 1));
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return std::nullopt;
      port = authority.substr(close + 2);
    }
  } else {
    const std::size_t colon = authority.rfind(':');
    out.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
  }
  if (out.host.empty()) return std::nullopt;
  if (!port.empty()) {
    // The target is 16 bits wide, so 65536 is refused as out of range, and the pointer check
    // refuses trailing characters as in "80a".
    const auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), out.port);
    if (ec != std::errc() || ptr != port.data() + port.size()) return std::nullopt;
  }
  return out;
}

// The connection over one kind of stream; the client holds one of the two.
struct RelayClient::Impl {
  // Virtual because the client deletes a Connection through a pointer to Impl.
  virtual ~Impl() = default;
  virtual void SendBytes(std::span<const uint8_t> bytes, bool binary, Duration wait) = 0;
  virtual std::optional<std::vector<uint8_t>> Receive(Duration wait) = 0;
  virtual void Close(Duration wait) = 0;
  // Set by the read handler, so it turns true only while some call runs the loop, and it never
  // goes back to false.
  bool closed = false;
  uint16_t close_code = 0;
  std::string close_words;
};

namespace {

template <class Stream>
class Connection : public RelayClient::Impl {
 public:
  // One deadline covers resolving, connecting and both handshakes together, so a slow lookup
  // leaves less time for the rest. Every step resets done, starts its operation and waits; the
  // handlers capture locals by reference, which holds because Await does not leave while the
  // handler is still due.
  Connection(const RelayAddress& address, std::unique_ptr<ssl::context> tls,
             RelayClient::Duration wait)
      : tls_(std::move(tls)), ws_(MakeStream()) {
    const Clock::time_point deadline = Clock::now() + wait;
    tcp::resolver resolver(io_);
    bool done = false;
    beast::error_code error;
    tcp::resolver::results_type endpoints;
    resolver.async_resolve(address.host, std::to_string(address.port),
                           [&](beast::error_code ec, tcp::resolver::results_type r) {
                             error = ec;
                             endpoints = std::move(r);
                             done = true;
                           });
    // The resolver needs its own cancel: the socket cancel in Await does not reach a name lookup.
    Await(done, deadline, "finding " + address.host, [&] { resolver.cancel(); });
    Check(error, "finding " + address.host);
    done = false;
    auto& lowest = beast::get_lowest_layer(ws_);
    lowest.async_connect(endpoints, [&](beast::error_code ec, const tcp::endpoint&) {
      error = ec;
      done = true;
    });
    const std::string where = address.host + ":" + std::to_string(address.port);
    Await(done, deadline, "connecting to " + where);
    Check(error, "connecting to " + where);
    // With nobody listening on a port of this machine, a connection may meet itself (its own
    // port drawn as the one it calls): it would hold the port the relay comes back on.
    if (lowest.socket().local_endpoint(error) == lowest.socket().remote_endpoint(error)) {
      throw RelayClientError("connecting to " + where + ": nobody listens there");
    }
    // Sends small messages at once instead of holding them back to merge; a failure here is
    // ignored, as it costs only delay.
    lowest.socket().set_option(tcp::no_delay(true), error);
    if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
      // The name must be set before the handshake, since a server with several certificates picks
      // one by it. Verification likewise has two parts: the chain is checked by verify_peer, and
      // the callback checks that the certificate is for this host.
      if (!SSL_set_tlsext_host_name(ws_.next_layer().native_handle(), address.host.c_str())) {
        throw RelayClientError("TLS: cannot name the server " + address.host);
      }
      if (address.verify_peer) {
        ws_.next_layer().set_verify_mode(ssl::verify_peer);
        ws_.next_layer().set_verify_callback(ssl::host_name_verification(address.host));
      } else {
        ws_.next_layer().set_verify_mode(ssl::verify_none);
      }
      done = false;
      ws_.next_layer().async_handshake(ssl::stream_base::client, [&](beast::error_code ec) {
        error = ec;
        done = true;
      });
      Await(done, deadline, "the TLS handshake with " + where);
      Check(error, "the TLS handshake with " + where);
    }
    ws_.binary(true);
    // A longer message makes the read fail, and the connection then counts as closed.
    ws_.read_message_max(kMaxEnvelopeBytes * 2);
    done = false;
    ws_.async_handshake(address.host, address.path, [&](beast::error_code ec) {
      error = ec;
      done = true;
    });
    Await(done, deadline, "opening the WebSocket at " + where + address.path);
    Check(error, "opening the WebSocket at " + where + address.path);
    Read();
  }

  // Closing the socket aborts the pending read, whose handler holds this; polling runs that
  // handler while the members still exist.
  ~Connection() override {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    try {
      io_.restart();
      io_.poll();  // lets the handlers see the end, so nothing refers to this object after it
    } catch (const std::exception&) {
      // A handler's own failure, at the end: nothing is left to tell it to.
    }
  }

  void SendBytes(std::span<const uint8_t> bytes, bool binary, RelayClient::Duration wait) override {
    if (closed) throw RelayClientError("the relay closed the connection");
    bool done = false;
    beast::error_code error;
    ws_.binary(binary);
    // The write refers to the caller's bytes without copying them, so they must stay valid until
    // done, which waiting here ensures.
    ws_.async_write(net::buffer(bytes.data(), bytes.size()),
                    [&](beast::error_code ec, std::size_t) {
                      error = ec;
                      done = true;
                    });
    Await(done, Clock::now() + wait, "sending");
    Check(error, "sending");
  }

  // Messages queued before a close are still handed out after it; nullopt comes only once the
  // inbox is empty. With a wait of zero it still runs the handlers that are ready, until a message
  // arrives or none is left.
  std::optional<std::vector<uint8_t>> Receive(RelayClient::Duration wait) override {
    const Clock::time_point deadline = Clock::now() + wait;
    while (inbox_.empty() && !closed) {
      if (!RunOne(deadline)) break;
    }
    if (inbox_.empty()) return std::nullopt;
    std::vector<uint8_t> message = std::move(inbox_.front());
    inbox_.pop_front();
    return message;
  }

  void Close(RelayClient::Duration wait) override {
    if (closed) return;
    bool done = false;
    ws_.async_close(websocket::close_code::normal, [&](beast::error_code) { done = true; });
    const Clock::time_point deadline = Clock::now() + wait;
    while (!done || !closed) {
      if (!RunOne(deadline)) break;
    }
  }

 private:
  Stream MakeStream();

  void Read() {
    // Each successful read starts the next from its handler, so messages queue in arrival order. A
    // failed one starts no other.
    ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
      if (ec) {
        closed = true;
        const websocket::close_reason& reason = ws_.reason();
        // Only a close frame from the peer carries a code to pass on; a reset, an abort or an
        // oversized message is reported as 1006.
        close_code = ec == websocket::error::closed ? static_cast<uint16_t>(reason.code) : 1006;
        close_words = std::string(reason.reason.data(), reason.reason.size());
        return;
      }
      const auto* data = static_cast<const uint8_t*>(buffer_.data().data());
      inbox_.emplace_back(data, data + buffer_.size());
      // The next read appends to this buffer, so the finished message must be removed first or it
      // would be joined to the following one.
      buffer_.consume(buffer_.size());
      Read();
    });
  }

  // Runs one handler, waiting until the deadline; false when none ran in time.
  bool RunOne(Clock::time_point deadline) {
    // An io_context that has run out of work stays stopped and runs nothing more until restarted.
    if (io_.stopped()) io_.restart();
    // A deadline already past still takes what is ready: run_one_until would not even look.
    if (Clock::now() >= deadline) return io_.poll_one() != 0;
    return io_.run_one_until(deadline) != 0;
  }

  // Runs handlers, including those of the pending read, until the awaited one sets done. On a
  // timeout it cancels, waits for the aborted handler, then throws. The cancel covers the whole
  // socket, so a send that times out takes the pending read, and with it the connection, down too.
  void Await(bool& done, Clock::time_point deadline, const std::string& what,
             const std::function<void()>& cancel = {}) {
    while (!done) {
      if (!RunOne(deadline)) {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().cancel(ignored);
        if (cancel) cancel();
        // The cancelled operation still completes, and must before its variables go.
        while (!done) {
          io_.restart();
          if (io_.run_one() == 0) break;
        }
        throw RelayClientError(what + ": no answer in time");
      }
    }
  }

  static void Check(const beast::error_code& ec, const std::string& what) {
    if (ec) throw RelayClientError(what + ": " + ec.message());
  }

  // Declared first because the stream is built on it, and so destroyed after the stream.
  net::io_context io_{1};
  std::unique_ptr<ssl::context> tls_;  // TLS only; before the stream that uses it
  websocket::stream<Stream> ws_;
  beast::flat_buffer buffer_;
  std::deque<std::vector<uint8_t>> inbox_;
};

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

template <>
PlainStream Connection<PlainStream>::MakeStream() {
  return PlainStream(io_);
}

template <>
TlsStream Connection<TlsStream>::MakeStream() {
  // Needs a context, which the constructor has already moved into tls_ by the time ws_ is
  // initialised.
  return TlsStream(io_, *tls_);
}

}  // namespace

RelayClient::RelayClient(const RelayAddress& address, Duration wait) {
  if (address.tls) {
    auto tls = std::make_unique<ssl::context>(ssl::context::tls_client);
    // The system's authorities are loaded only when the certificate will be checked, so a machine
    // without them can still connect with verify_peer off.
    if (address.verify_peer) {
      beast::error_code ec;
      tls->set_default_verify_paths(ec);
      if (ec) throw RelayClientError("TLS: no certificate authorities: " + ec.message());
    }
    impl_ = std::make_unique<Connection<TlsStream>>(address, std::move(tls), wait);
  } else {
    impl_ = std::make_unique<Connection<PlainStream>>(address, nullptr, wait);
  }
}

// Defined here, where Impl is a complete type, as unique_ptr needs that to delete it.
RelayClient::~RelayClient() = default;

void RelayClient::SendBytes(std::span<const uint8_t> bytes, Duration wait) {
  impl_->SendBytes(bytes, true, wait);
}

void RelayClient::SendText(const std::string& text, Duration wait) {
  impl_->SendBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), false,
                   wait);
}

void RelayClient::Send(const Envelope& envelope, Duration wait) {
  SendBytes(EncodeEnvelope(envelope), wait);
}

std::optional<std::vector<uint8_t>> RelayClient::Receive(Duration wait) {
  return impl_->Receive(wait);
}

// A message that does not parse is already taken from the queue when this throws, so the next call
// goes on with the one after it. On nullopt, closed() tells a timeout from an ended connection.
std::optional<Envelope> RelayClient::ReceiveEnvelope(Duration wait) {
  std::optional<std::vector<uint8_t>> bytes = impl_->Receive(wait);
  if (!bytes) return std::nullopt;
  ParsedEnvelope parsed = ParseEnvelope(*bytes);
  if (!parsed.envelope) throw RelayClientError("from the relay: " + parsed.message);
  return std::move(parsed.envelope);
}

bool RelayClient::WaitClosed(Duration wait) {
  const Clock::time_point deadline = Clock::now() + wait;
  while (!impl_->closed) {
    // Receive returns early for each message, so the time left is worked out anew every round. The
    // cast drops fractions: with 0.4 ms left it gives 0 and the loop ends. A wait of zero
    // therefore runs no handlers and reports only what is already known.
    const auto left = std::chrono::duration_cast<Duration>(deadline - Clock::now());
    if (left <= Duration::zero()) break;
    impl_->Receive(left);
  }
  return impl_->closed;
}

bool RelayClient::closed() const { return impl_->closed; }
uint16_t RelayClient::close_code() const { return impl_->close_code; }
std::string RelayClient::close_words() const { return impl_->close_words; }
void RelayClient::Close(Duration wait) { impl_->Close(wait); }

}  // namespace tob::room
