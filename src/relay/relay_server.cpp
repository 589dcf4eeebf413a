/*
 * Runs the relay on one io_context: it accepts connections, answers HTTP, and passes WebSocket
 * members' messages to the room table. State::OnAccept makes an HttpSession for each connection it
 * keeps; an upgrade at /room moves the stream into a RoomSession, which joins a room through the
 * table and gets messages back through Deliver. Handlers run on the thread that called Run, so
 * State has no locks, and Stop and Counters post their work to that loop. A session lives as long
 * as a pending handler holds its shared_ptr. Stopping closes the acceptor, asks the connections to
 * close, then cuts off those left.
 */
#include "relay/relay_server.h"

// Boost 1.74's Asio uses std::exchange without including its header.
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <future>
#include <stdexcept>
#include <type_traits>
#include <unordered_set>

#include "relay/site_files.h"
#include "relay/token_bucket.h"

namespace tob::relay {

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using room::CloseReason;

namespace {

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// Set afresh in Start and in Read, not in Send: the time left after reading a request is what its
// answer has to be written in.
constexpr auto kHttpTimeout = std::chrono::seconds(30);
// Shorter than the one second SendClose allows for a close handshake, so during a stop this limit
// is reached first.
constexpr auto kStopGrace = std::chrono::milliseconds(900);
constexpr const char* kServerName = "toberick-relay";

// Every open connection, for the sweep (join time-outs) and for stopping.
class Connection {
 public:
  virtual void Sweep(Clock::time_point now) = 0;
  virtual void Stop() = 0;   // close politely
  virtual void Abort() = 0;  // close the socket now

 protected:
  // Protected and not virtual: sessions belong to their shared_ptr and cannot be deleted through a
  // Connection pointer.
  ~Connection() = default;
};

}  // namespace

struct RelayServer::State : std::enable_shared_from_this<RelayServer::State> {
  explicit State(RelayOptions o)
      : options(std::move(o)),
        table(options.rooms, counters),
        acceptor(io),
        sweep(io),
        stop_timer(io),
        signals(io) {}

  // The order of the members matters: table is built from options and counters, and the acceptor,
  // timers and signal set from io, so those must be declared first.
  RelayOptions options;
  net::io_context io{1};
  RelayCounters counters;
  RoomTable table;
  std::filesystem::path site_root;
  std::optional<ssl::context> tls;
  tcp::acceptor acceptor;
  net::steady_timer sweep;
  net::steady_timer stop_timer;
  net::signal_set signals;
  // Plain pointers that own nothing. A session enters itself in its constructor and takes itself
  // out in its destructor, so a pointer found here is to a live session.
  std::unordered_set<Connection*> open;
  bool stopping = false;

  void Accept();
  void OnAccept(beast::error_code ec, tcp::socket socket);
  void Sweep();
  void BeginStop();
  void Opened(Connection* c) {
    open.insert(c);
    counters.connections = open.size();
  }
  // From the connections' destructors: throws nothing.
  void Closed(Connection* c) noexcept {
    open.erase(c);
    counters.connections = open.size();
    // The last connection to go during a stop cancels the grace timer, so that Run can return
    // without waiting it out.
    if (stopping && open.empty()) {
      try {
        stop_timer.cancel();
      } catch (const std::exception&) {
        // The timer cuts off nobody now: it may as well run out.
      }
    }
  }
  // A quarter of the shorter limit, held between 10 ms and 1 s. A join time-out of 10 s gives 2.5
  // s, cut to 1 s; one of 200 ms gives 50 ms. A limit is thus noticed about one period late at
  // worst.
  Clock::duration SweepPeriod() const {
    const Clock::duration shortest =
        std::min<Clock::duration>(options.rooms.idle, options.join_timeout);
    return std::clamp<Clock::duration>(shortest / 4, std::chrono::milliseconds(10),
                                       std::chrono::seconds(1));
  }
};

namespace {

using State = RelayServer::State;

// --- WebSocket: a member of a room. ---

template <class Stream>
class RoomSession final : public std::enable_shared_from_this<RoomSession<Stream>>,
                          public MemberLink,
                          public Connection {
 public:
  // Each bucket gets a rate and a burst of two seconds' worth. The byte burst is at least one
  // largest envelope, since at a low --rate-bytes such an envelope could otherwise never pass.
  RoomSession(std::shared_ptr<State> state, Stream&& stream)
      : state_(std::move(state)),
        ws_(std::move(stream)),
        since_(Clock::now()),
        messages_(state_->options.rate_messages, 2 * state_->options.rate_messages, since_),
        bytes_(state_->options.rate_bytes,
               std::max<double>(2 * state_->options.rate_bytes, room::kMaxEnvelopeBytes), since_) {
    state_->Opened(this);
  }
  ~RoomSession() { state_->Closed(this); }

  void Accept(http::request<http::empty_body>&& request) {
    request_ = std::move(request);
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = std::chrono::seconds(10);
    timeout.idle_timeout = std::chrono::seconds(60);  // a ping after 30 s of silence
    timeout.keep_alive_pings = true;
    // The stream arrives with the HTTP deadline still set. The WebSocket layer keeps its own
    // time-outs, and the old deadline would cut off a healthy member.
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(timeout);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, kServerName); }));
    // A longer message makes the read fail with message_too_big, which OnRead counts.
    ws_.read_message_max(room::kMaxEnvelopeBytes);
    ws_.binary(true);
    ws_.async_accept(request_,
                     beast::bind_front_handler(&RoomSession::OnAccept, this->shared_from_this()));
  }

  // MemberLink.
  void Deliver(const Message& message) override {
    if (closing_) return;
    // queued_ includes the message being written. With a limit of 1048576 and 1000000 queued, a
    // message of 50000 bytes is over it and ends the connection.
    if (queued_ + message->size() > state_->options.max_queue_bytes) {
      // Whatever was said would wait behind what it cannot take: it gets no close frame.
      closing_ = true;
      state_->counters.Count(CloseReason::kSlowReader);
      // Posted rather than done here, because Deliver can be reached from inside a call of the
      // table, and Leave would change the room under it. closing_ is already set, so further
      // deliveries are ignored until the handler runs; self keeps the session alive for it.
      net::post(ws_.get_executor(), [self = this->shared_from_this()] {
        self->state_->table.Leave(self.get());
        self->Abort();
      });
      return;
    }
    queue_.push_back(message);
    queued_ += message->size();
    // Beast allows one write at a time on a stream. If one is under way, OnWrite goes on with the
    // queue.
    if (!writing_) Write();
  }
  // Unlike Refuse, this neither counts the reason nor calls Leave: the request comes from the
  // table's side.
  void CloseFor(CloseReason reason) override { Close(reason); }

  // Connection.
  void Sweep(Clock::time_point now) override {
    // since_ is set when the session is made, so the WebSocket handshake counts towards the join
    // time-out.
    if (!joined_ && !closing_ && now - since_ >= state_->options.join_timeout) {
      Refuse(CloseReason::kJoinTimeout);
    }
  }
  void Stop() override {
    if (closing_) return;
    // The table closed the members of rooms; this is a socket that had joined none yet.
    state_->counters.Count(CloseReason::kRelayStopping);
    Close(CloseReason::kRelayStopping);
  }
  // Closing the socket makes the pending read fail, and OnRead then takes the member out of its
  // room. That is why Leave is not called here.
  void Abort() override {
    closing_ = true;
    beast::error_code ec;
    beast::get_lowest_layer(ws_).socket().close(ec);
  }

 private:
  void OnAccept(beast::error_code ec) {
    // No new operation is started, so the last shared_ptr goes with this handler and the session
    // is destroyed.
    if (ec) return;  // not a WebSocket after all, or gone: nothing was joined
    Read();
  }

  void Read() {
    ws_.async_read(buffer_,
                   beast::bind_front_handler(&RoomSession::OnRead, this->shared_from_this()));
  }

  // Each read starts the next, also while closing, so the loop ends when a read fails. That
  // failure is where a session that was cut off, or whose peer went away, leaves the table.
  void OnRead(beast::error_code ec, std::size_t size) {
    if (ec) {
      // Beast has answered an oversized message with a close of its own (1009).
      if (ec == websocket::error::message_too_big && !closing_) {
        state_->counters.Count(CloseReason::kTooBig);
      }
      // Set before Leave, so that nothing more is queued or closed on this stream. Leave is also
      // called for sockets that never joined and for those Refuse has already taken out, so it
      // must put up with both.
      closing_ = true;
      state_->table.Leave(this);
      return;
    }
    if (!closing_) Handle(size);
    // async_read appends to the buffer, and Handle reads from its start, so the message must be
    // removed before the next read. The bytes given to the table point into this buffer and are
    // gone after this line.
    buffer_.consume(buffer_.size());
    // A large message leaves a large buffer: give it back, so an idle member costs little.
    if (buffer_.capacity() > 16384) buffer_.shrink_to_fit();
    Read();
  }

  void Handle(std::size_t size) {
    const Clock::time_point now = Clock::now();
    // Charged before the message is looked at, so malformed ones cost the sender as well. If the
    // message bucket refuses, the byte bucket is not charged.
    if (!messages_.Take(1, now) || !bytes_.Take(static_cast<double>(size), now)) {
      Refuse(CloseReason::kRateLimit);
      return;
    }
    if (!ws_.got_binary()) {
      Refuse(CloseReason::kBadEnvelope);
      return;
    }
    // flat_buffer keeps its content in one piece, so a single pointer and the size cover the whole
    // message.
    const auto* data = static_cast<const uint8_t*>(buffer_.data().data());
    const std::span<const uint8_t> bytes(data, size);
    // A send is forwarded as it is, without parsing: the common case, once a frame.
    if (joined_ && size >= 3 && bytes[0] == room::kEnvelopeVersion &&
        bytes[1] == static_cast<uint8_t>(room::EnvelopeType::kSend)) {
      state_->table.Forward(this, bytes, now);
      return;
    }
    const room::ParsedEnvelope parsed = room::ParseEnvelope(bytes);
    if (!parsed.envelope) {
      Refuse(parsed.refusal);
      return;
    }
    // Starts as a refusal, and a matching branch replaces it with the table's answer, where empty
    // means success. What matches no branch stays refused: a second join, a Remove before joining,
    // or a send from a socket in no room.
    std::optional<CloseReason> refusal = CloseReason::kBadEnvelope;
    if (const auto* host = std::get_if<room::JoinAsHost>(&*parsed.envelope); host && !joined_) {
      refusal = state_->table.JoinAsHost(this, *host, now);
    } else if (const auto* guest = std::get_if<room::JoinAsGuest>(&*parsed.envelope);
               guest && !joined_) {
      refusal = state_->table.JoinAsGuest(this, *guest, now);
    } else if (const auto* remove = std::get_if<room::Remove>(&*parsed.envelope);
               remove && joined_) {
      refusal = state_->table.Remove(this, remove->member);
    }
    if (refusal) {
      Refuse(*refusal);
    } else {
      // A successful Remove comes here too, but joined_ is already true then.
      joined_ = true;
    }
  }

  // This connection's own fault: counted here, taken out of its room, closed.
  void Refuse(CloseReason reason) {
    // A connection already closing has its reason, and must not be counted a second time.
    if (closing_) return;
    state_->counters.Count(reason);
    state_->table.Leave(this);
    Close(reason);
  }

  void Close(CloseReason reason) {
    if (closing_) return;
    closing_ = true;
    close_reason_ = reason;
    // What waits unsent is dropped; a write under way finishes first (its buffer is in use).
    while (queue_.size() > (writing_ ? 1u : 0u)) {
      queued_ -= queue_.back()->size();
      queue_.pop_back();
    }
    if (!writing_) SendClose();
  }

  // Must not start while a write is under way, which is why Close and OnWrite check first.
  void SendClose() {
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = std::chrono::seconds(1);  // the close handshake, here
    timeout.idle_timeout = websocket::stream_base::none();
    timeout.keep_alive_pings = false;
    ws_.set_option(timeout);
    // The words must fit the 123 bytes a close frame leaves for them. The handler does nothing but
    // hold the session until the handshake ends or times out.
    ws_.async_close(
        websocket::close_reason(static_cast<websocket::close_code>(room::CloseCode(close_reason_)),
                                room::CloseWords(close_reason_)),
        [self = this->shared_from_this()](beast::error_code) {});
  }

  // Needs a message in the queue and no write under way. The message stays at the front until
  // OnWrite, since the buffer refers to its bytes.
  void Write() {
    writing_ = true;
    ws_.async_write(net::buffer(*queue_.front()),
                    beast::bind_front_handler(&RoomSession::OnWrite, this->shared_from_this()));
  }

  void OnWrite(beast::error_code ec, std::size_t) {
    writing_ = false;
    queued_ -= queue_.front()->size();
    queue_.pop_front();
    // Abort makes the pending read fail too, and the rest of the clean-up happens in OnRead.
    if (ec) {
      Abort();
      return;
    }
    if (closing_) {
      // Once Close has trimmed the queue, an empty one means the last write is done and the close
      // frame's turn has come. After an Abort the socket is shut, and no close is tried.
      if (queue_.empty() && beast::get_lowest_layer(ws_).socket().is_open()) SendClose();
      return;
    }
    if (!queue_.empty()) Write();
  }

  // Keeps State alive until the destructor has called Closed on it.
  std::shared_ptr<State> state_;
  websocket::stream<Stream> ws_;
  http::request<http::empty_body> request_;
  beast::flat_buffer buffer_;
  std::deque<Message> queue_;
  std::size_t queued_ = 0;
  bool writing_ = false;
  bool closing_ = false;
  bool joined_ = false;
  CloseReason close_reason_ = CloseReason::kBadEnvelope;
  // Declared before the buckets, because members are initialised in this order and both buckets
  // start from this time.
  Clock::time_point since_;
  TokenBucket messages_;
  TokenBucket bytes_;
};

// --- HTTP: the site's files, /metrics, and the way into a room. ---

template <class Body>
void CommonHeaders(http::response<Body>& res) {
  res.set(http::field::server, kServerName);
  res.set("X-Content-Type-Options", "nosniff");
  res.set("Referrer-Policy", "no-referrer");
  // The page's service worker keeps it offline; the network copy is checked every time.
  res.set(http::field::cache_control, "no-cache");
}

template <class Stream>
class HttpSession final : public std::enable_shared_from_this<HttpSession<Stream>>,
                          public Connection {
 public:
  HttpSession(std::shared_ptr<State> state, Stream&& stream, bool loopback)
      : state_(std::move(state)), stream_(std::move(stream)), loopback_(loopback) {
    state_->Opened(this);
  }
  ~HttpSession() { state_->Closed(this); }

  // Apart from the constructor because shared_from_this works only once a shared_ptr owns the
  // session. If the TLS handshake fails, nothing more is started and the session is destroyed.
  void Start() {
    beast::get_lowest_layer(stream_).expires_after(kHttpTimeout);
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      stream_.async_handshake(ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code ec) {
                                if (!ec) self->Read();
                              });
    } else {
      Read();
    }
  }

  // Nothing to do: the deadline on the stream itself ends a slow HTTP connection.
  void Sweep(Clock::time_point) override {}
  void Stop() override { Abort(); }
  void Abort() override {
    beast::error_code ec;
    beast::get_lowest_layer(stream_).socket().close(ec);
  }

 private:
  void Read() {
    // A Beast parser reads one message, so each request on a kept-alive connection gets a new one.
    // buffer_ stays, as it may already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(8192);
    beast::get_lowest_layer(stream_).expires_after(kHttpTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&HttpSession::OnRead, this->shared_from_this()));
  }

  void OnRead(beast::error_code ec, std::size_t) {
    if (ec) {
      // end_of_stream means the client closed between two requests, which is an ordinary end; any
      // other error closes the socket at once.
      if (ec != http::error::end_of_stream)
        Abort();
      else
        Shutdown();
      return;
    }
    http::request<http::empty_body> req = parser_->release();
    // Counted before the request is routed, so upgrades are included and a /metrics page counts
    // its own request.
    ++state_->counters.http_requests;
    // Both views point into req, which must stay in place for as long as they are used.
    const std::string_view target(req.target().data(), req.target().size());
    const std::string_view path = target.substr(0, target.find('?'));
    // Upgrades are sorted out first: one for another path, or one that comes during a stop, gets a
    // 404 and not a file or the metrics.
    if (websocket::is_upgrade(req)) {
      if (path == "/room" && !state_->stopping) {
        // Both sessions are in State::open for a moment. This one starts no further operation, so
        // it is destroyed when the handler ends, and the connection is counted once again.
        std::make_shared<RoomSession<Stream>>(state_, std::move(stream_))->Accept(std::move(req));
        return;
      }
      Answer(req, http::status::not_found, "Rooms are at /room.\n");
      return;
    }
    if (req.method() != http::verb::get && req.method() != http::verb::head) {
      Answer(req, http::status::method_not_allowed, "Only GET and HEAD.\n");
      return;
    }
    if (path == "/metrics") {
      if (!loopback_ && !state_->options.metrics_from_anywhere) {
        Answer(req, http::status::forbidden, "/metrics answers the relay's own machine only.\n");
      } else {
        Answer(req, http::status::ok, MetricsText(state_->counters),
               "text/plain; version=0.0.4; charset=utf-8");
      }
      return;
    }
    if (state_->site_root.empty()) {
      Answer(req, http::status::not_found, "This relay serves no site.\n");
      return;
    }
    const SiteLookup found = FindSiteFile(state_->site_root, target);
    if (!found.file) {
      if (found.refusal == SiteRefusal::kBadTarget) {
        Answer(req, http::status::bad_request, "Not a path of this site.\n");
      } else {
        Answer(req, http::status::not_found, "No such file.\n");
      }
      return;
    }
    http::file_body::value_type body;
    beast::error_code open_ec;
    // The file can vanish between the lookup and this line, so failing to open it is answered like
    // a missing file.
    body.open(found.file->path.c_str(), beast::file_mode::scan, open_ec);
    if (open_ec) {
      Answer(req, http::status::not_found, "No such file.\n");
      return;
    }
    const std::uint64_t size = body.size();
    // HEAD gets the file's length and type with an empty body; the opened file was needed for its
    // size and closes on return.
    if (req.method() == http::verb::head) {
      http::response<http::empty_body> head{http::status::ok, req.version()};
      CommonHeaders(head);
      head.set(http::field::content_type, found.file->media_type);
      head.content_length(size);
      head.keep_alive(req.keep_alive());
      Send(std::move(head), true);
      return;
    }
    // Built in place so that the open file is moved into the response: a file body cannot be
    // copied.
    http::response<http::file_body> res{std::piecewise_construct, std::make_tuple(std::move(body)),
                                        std::make_tuple(http::status::ok, req.version())};
    CommonHeaders(res);
    res.set(http::field::content_type, found.file->media_type);
    res.content_length(size);
    res.keep_alive(req.keep_alive());
    Send(std::move(res), false);
  }

  void Answer(const http::request<http::empty_body>& req, http::status status, std::string text,
              const char* type = "text/plain; charset=utf-8") {
    http::response<http::string_body> res{status, req.version()};
    CommonHeaders(res);
    res.set(http::field::content_type, type);
    const bool head = req.method() == http::verb::head;
    // Read before the text is moved away below. For HEAD the body stays empty, but the length is
    // still that of the GET answer.
    res.content_length(text.size());
    if (!head) res.body() = std::move(text);
    res.keep_alive(req.keep_alive());
    Send(std::move(res), head);
  }

  template <class Body>
  void Send(http::response<Body>&& res, bool head) {
    // Beast writes from the response it is given without copying it, so the response lives on the
    // heap and the completion handler holds it until the write is over.
    auto shared = std::make_shared<http::response<Body>>(std::move(res));
    const bool keep = shared->keep_alive();
    auto done = [self = this->shared_from_this(), shared, keep](beast::error_code ec, std::size_t) {
      if (ec) {
        self->Abort();
      } else if (keep && !self->state_->stopping) {
        self->Read();
      } else {
        self->Shutdown();
      }
    };
    if (head) {
      // A HEAD answer says the length of a body it does not send.
      auto serializer = std::make_shared<http::response_serializer<Body>>(*shared);
      http::async_write_header(
          stream_, *serializer,
          [done, serializer](beast::error_code ec, std::size_t n) { done(ec, n); });
    } else {
      http::async_write(stream_, *shared, done);
    }
  }

  // Ends the sending side. With no new operation started, the session then goes with its last
  // handler, and its socket with it.
  void Shutdown() {
    beast::error_code ec;
    beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_send, ec);
  }

  std::shared_ptr<State> state_;
  Stream stream_;
  bool loopback_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
};

}  // namespace

// Waits for one connection. Unless the relay is stopping, each path through OnAccept must lead
// back here, or no more would be accepted.
void State::Accept() {
  acceptor.async_accept([self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
    self->OnAccept(ec, std::move(socket));
  });
}

void State::OnAccept(beast::error_code ec, tcp::socket socket) {
  if (stopping) return;
  if (ec) {
    // Out of descriptors, most likely: try again in a moment rather than at once.
    auto retry = std::make_shared<net::steady_timer>(io, std::chrono::milliseconds(100));
    // The handler holds its own timer, which would otherwise be destroyed, and the wait cancelled,
    // as soon as OnAccept returns.
    retry->async_wait([self = shared_from_this(), retry](beast::error_code) {
      if (!self->stopping) self->Accept();
    });
    return;
  }
  ++counters.connections_accepted;
  // Checked after connections_accepted has gone up, so refused connections are in that total too.
  // With a limit of 20000, one that arrives while 20000 are open is closed without an answer or a
  // TLS handshake.
  if (open.size() >= options.max_connections) {
    counters.Count(CloseReason::kTooManyConnections);
    beast::error_code ignored;
    socket.close(ignored);
    Accept();
    return;
  }
  beast::error_code ignored;
  // Frames are often small and should go out at once rather than wait to be joined with later
  // ones.
  socket.set_option(tcp::no_delay(true), ignored);
  // If the peer has already gone, this yields an unspecified address, which is not loopback, so
  // the connection is treated as a remote one.
  const bool loopback = socket.remote_endpoint(ignored).address().is_loopback();
  if (tls) {
    std::make_shared<HttpSession<TlsStream>>(shared_from_this(), TlsStream(std::move(socket), *tls),
                                             loopback)
        ->Start();
  } else {
    std::make_shared<HttpSession<PlainStream>>(shared_from_this(), PlainStream(std::move(socket)),
                                               loopback)
        ->Start();
  }
  Accept();
}

void State::Sweep() {
  sweep.expires_after(SweepPeriod());
  sweep.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (ec || self->stopping) return;
    const Clock::time_point now = Clock::now();
    self->table.CloseIdle(now);
    // A copy, so that a change to open during the loop cannot upset the iteration. BeginStop does
    // the same.
    const std::vector<Connection*> all(self->open.begin(), self->open.end());
    for (Connection* c : all) c->Sweep(now);
    self->Sweep();
  });
}

// Runs on the loop. A second call, say a signal after Stop, returns at once. stopping is set first
// because the handlers woken by the cancellations below look at it. The acceptor, sweep and signal
// set must all be ended, as a pending wait on any of them would keep Run from returning.
void State::BeginStop() {
  if (stopping) return;
  stopping = true;
  beast::error_code ignored;
  acceptor.close(ignored);
  sweep.cancel();
  signals.cancel();
  // Before the Stop calls below, so that room members are closed through the table, and Stop is
  // left with HTTP connections and sockets in no room.
  table.CloseAll(CloseReason::kRelayStopping);
  const std::vector<Connection*> all(open.begin(), open.end());
  for (Connection* c : all) c->Stop();
  if (open.empty()) return;
  // Whoever has not answered its close by then is cut off.
  stop_timer.expires_after(kStopGrace);
  // The error code is not needed: Closed cancels this timer when open is empty, and the loop then
  // has nobody to abort.
  stop_timer.async_wait([self = shared_from_this()](beast::error_code) {
    const std::vector<Connection*> left(self->open.begin(), self->open.end());
    for (Connection* c : left) c->Abort();
  });
}

// Does all that can fail on bad settings, and throws runtime_error with the cause. The socket
// already listens when this returns, so port() works before Run, and early clients wait in the
// backlog until Run accepts them.
RelayServer::RelayServer(RelayOptions options)
    : state_(std::make_shared<State>(std::move(options))) {
  State& s = *state_;
  if (!s.options.site.empty()) s.site_root = SiteRoot(s.options.site);
  if (!s.options.tls_cert.empty()) {
    s.tls.emplace(ssl::context::tls_server);
    s.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                       ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 |
                       ssl::context::single_dh_use);
    beast::error_code ec;
    s.tls->use_certificate_chain_file(s.options.tls_cert.string(), ec);
    if (ec) {
      throw std::runtime_error("cannot use the certificate " + s.options.tls_cert.string() + ": " +
                               ec.message());
    }
    s.tls->use_private_key_file(s.options.tls_key.string(), ssl::context::pem, ec);
    if (ec) {
      throw std::runtime_error("cannot use the key " + s.options.tls_key.string() + ": " +
                               ec.message());
    }
  }
  beast::error_code ec;
  const net::ip::address address = net::ip::make_address(s.options.address, ec);
  if (ec) throw std::runtime_error("not an address to listen on: " + s.options.address);
  const tcp::endpoint endpoint(address, s.options.port);
  // Each step runs if the one before succeeded, so ec holds the first failure for the message
  // below.
  s.acceptor.open(endpoint.protocol(), ec);
  if (!ec) s.acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) s.acceptor.bind(endpoint, ec);
  if (!ec) s.acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    throw std::runtime_error("cannot listen on " + s.options.address + ":" +
                             std::to_string(s.options.port) + ": " + ec.message());
  }
}

RelayServer::~RelayServer() = default;

// With port 0 in the options this is the port the system chose. Throws once BeginStop has closed
// the acceptor.
uint16_t RelayServer::port() const { return state_->acceptor.local_endpoint().port(); }

// Blocks until the loop has no work left, which takes a stop: the pending accept and the sweep
// timer keep it busy until then.
void RelayServer::Run() {
  State& s = *state_;
  if (s.options.handle_signals) {
    s.signals.add(SIGTERM);
    s.signals.add(SIGINT);
    s.signals.async_wait([self = state_](beast::error_code ec, int) {
      if (!ec) self->BeginStop();
    });
  }
  s.Accept();
  s.Sweep();
  s.io.run();
}

// May be called from another thread, and returns before the stop is done; Run returning is the
// sign that it is.
void RelayServer::Stop() {
  net::post(state_->io, [self = state_] { self->BeginStop(); });
}

// Copies the counters on the loop's thread, where they change, so the values belong together. Once
// the loop has stopped they are read directly. Called on the loop's own thread, or before Run, it
// waits five seconds and throws.
RelayCounters RelayServer::Counters() {
  if (state_->io.stopped()) return state_->counters;
  auto promise = std::make_shared<std::promise<RelayCounters>>();
  std::future<RelayCounters> future = promise->get_future();
  // The promise is shared with the handler, so a loop that answers after the caller has given up
  // still has a valid one to set.
  net::post(state_->io, [promise, self = state_] { promise->set_value(self->counters); });
  if (future.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    throw std::runtime_error("the relay's loop did not answer");
  }
  return future.get();
}

}  // namespace tob::relay
