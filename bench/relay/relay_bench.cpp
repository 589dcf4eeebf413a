// How the relay holds many rooms: starts toberick-relay (one thread) as its own process, opens
// ROOMS rooms of one host and one guest, has every host send at a game's pace for SECONDS, and
// reports the time from a host's send to its guest's receipt (p50, p99, worst), the relay's CPU
// and its memory a room. Not a test: a measurement, run by hand.
//
//   toberick-relay-bench [--rooms 1000] [--seconds 20] [--interval-ms 50] [--bytes 200]
//                        [--threads 4] [--relay build/toberick-relay]
//
// The pace stands for a game in play: a frame of BYTES every INTERVAL (200 bytes every 50 ms is
// 4 KB/s, the bandwidth a guest gets during a whole game), each room starting at its own moment.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Boost 1.74's Asio uses std::exchange without including its header.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "room/relay_envelope.h"

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using Socket = websocket::stream<beast::tcp_stream>;
namespace room = tob::room;

struct Settings {
  int rooms = 1000;
  int seconds = 20;
  int interval_ms = 50;
  int bytes = 200;
  int threads = 4;
  std::string relay = TOBERICK_BINARY_DIR "/toberick-relay";
};

// Reads resident memory from the VmRSS line of /proc. stol skips the blanks after the label and
// stops before the unit. The result is -1 when there is no such line, as for a process that has
// gone.
long RssKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The second field is the program name in parentheses and may itself hold spaces or parentheses,
  // so the text is cut after the last one. What remains starts at field 3, which is why the count
  // below starts at 3.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  // Both fields count clock ticks: at 100 ticks a second, 200 of user time and 50 of system time
  // make 2.5 seconds.
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The relay as its own process; its first line says its port.
struct RelayProcess {
  pid_t pid = -1;
  uint16_t port = 0;

  // Starts the program with its standard error on a pipe and blocks until the first line arrives.
  // Listening on port 0 lets the system choose a free port, so the number has to be read back from
  // that line.
  explicit RelayProcess(const std::string& program) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe");
    pid = fork();
    if (pid == 0) {
      dup2(out[1], 2);
      close(out[0]);
      execl(program.c_str(), program.c_str(), "--listen", "127.0.0.1:0", "--max-connections",
            "100000", nullptr);
      // Reached only when execl fails. The child's end of the pipe closes with it, and the
      // parent's fgets then reports that the relay did not start.
      _exit(127);
    }
    // While the parent held its own copy of the write end, fgets would see no end of file if the
    // child died silently.
    close(out[1]);
    FILE* said = fdopen(out[0], "r");
    char line[256] = {};
    if (!fgets(line, sizeof line, said)) throw std::runtime_error("the relay did not start");
    std::cmatch m;
    if (!std::regex_search(line, m, std::regex(R"(:([0-9]+)/)"))) {
      throw std::runtime_error(std::string("the relay said ") + line);
    }
    port = static_cast<uint16_t>(std::stoi(m[1]));
  }
  // Waiting after the signal reaps the child, so no zombie is left behind.
  ~RelayProcess() {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
};

// Shared by the rooms of every thread: the mutex guards ms, which Room::Done fills, while skipped
// is atomic because Send counts it without the lock.
struct Samples {
  std::mutex mutex;
  std::vector<double> ms;
  std::atomic<long> skipped{0};  // sends left out because the last was still under way
};

// Gives the frame inside a Deliver envelope, or an empty vector for anything else, which the size
// check in Room::Read then passes over.
std::vector<uint8_t> Payload(std::span<const uint8_t> message) {
  const room::ParsedEnvelope parsed = room::ParseEnvelope(message);
  if (!parsed.envelope || !std::holds_alternative<room::Deliver>(*parsed.envelope)) return {};
  return std::get<room::Deliver>(*parsed.envelope).frame;
}

// One room: a host sending on a timer, a guest reading and timing.
class Room : public std::enable_shared_from_this<Room> {
 public:
  // Connects and joins with blocking calls, before any io_context runs. The host joins first and
  // the guest follows with the same room id. The host's notice of the guest is read here, since no
  // later code reads from the host's socket.
  Room(net::io_context& io, uint16_t port, const Settings& s, Samples& samples)
      : host_(io), guest_(io), timer_(io), settings_(s), samples_(samples) {
    const tcp::endpoint relay(net::ip::make_address("127.0.0.1"), port);
    const room::RoomId id = room::NewRoomId();
    room::HostToken token;
    room::RandomBytes(token);
    Open(host_, relay, room::JoinAsHost{id, token});
    Open(guest_, relay, room::JoinAsGuest{id});
    beast::flat_buffer b;
    host_.read(b);  // MemberJoined
  }

  // Queues the first read and the first timer wait. Both take shared_from_this, so this can't be
  // done in the constructor: the room must already belong to a shared_ptr.
  void Start(Clock::time_point first, Clock::time_point end) {
    end_ = end;
    next_ = first;
    Read();
    Tick();
  }

 private:
  static void Open(Socket& ws, const tcp::endpoint& relay, const room::Envelope& join) {
    beast::get_lowest_layer(ws).connect(relay);
    // Without this, Nagle's algorithm could hold small frames back and add its delay to the
    // measured times.
    beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true));
    ws.handshake("127.0.0.1", "/room");
    ws.binary(true);
    ws.write(net::buffer(room::EncodeEnvelope(join)));
    beast::flat_buffer b;
    ws.read(b);  // Joined
  }

  void Tick() {
    if (next_ >= end_) return;
    timer_.expires_at(next_);
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->Send();
      // The next time is counted from the planned one, not from now, so a late tick does not shift
      // those after it. At 50 ms for 20 s a room plans 400 sends.
      self->next_ += std::chrono::milliseconds(self->settings_.interval_ms);
      self->Tick();
    });
  }

  void Send() {
    // A websocket stream allows one async_write at a time, and out_ must stay unchanged until it
    // completes. A send that falls due meanwhile is dropped and counted, not queued.
    if (writing_) {
      ++samples_.skipped;
      return;
    }
    std::vector<uint8_t> frame(static_cast<std::size_t>(settings_.bytes), 0x55);
    // The send time travels in the first eight bytes of the frame. Host and guest live in the same
    // process and use the same steady clock, so the guest can subtract it directly.
    const int64_t now = Clock::now().time_since_epoch().count();
    std::memcpy(frame.data(), &now, sizeof now);
    out_ = room::EncodeEnvelope(room::Send{1, std::move(frame)});
    writing_ = true;
    host_.async_write(
        net::buffer(out_),
        [self = shared_from_this()](beast::error_code, std::size_t) { self->writing_ = false; });
  }

  void Read() {
    guest_.async_read(in_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return;
      const auto* data = static_cast<const uint8_t*>(self->in_.data().data());
      const std::vector<uint8_t> frame = Payload({data, self->in_.size()});
      // Empties the buffer, otherwise the next message would be appended after this one and parsed
      // together with it.
      self->in_.consume(self->in_.size());
      if (frame.size() >= sizeof(int64_t)) {
        int64_t sent = 0;
        std::memcpy(&sent, frame.data(), sizeof sent);
        const Clock::time_point then{Clock::duration(sent)};
        self->latencies_.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - then).count());
      }
      // Goes on reading for 200 ms past the end to catch frames still on their way. The time is
      // checked only when a message arrives, so a guest that hears nothing more stays in its
      // pending read.
      if (Clock::now() < self->end_ + std::chrono::milliseconds(200)) {
        self->Read();
      } else {
        self->Done();
      }
    });
  }

 public:
  // Can run twice for a room, from Read and again from main. Clearing the list makes the second
  // call add nothing.
  void Done() {
    std::lock_guard lock(samples_.mutex);
    samples_.ms.insert(samples_.ms.end(), latencies_.begin(), latencies_.end());
    latencies_.clear();
  }

 private:
  Socket host_, guest_;
  net::steady_timer timer_;
  // Settings and samples are held by reference and must outlive the room's handlers.
  const Settings& settings_;
  Samples& samples_;
  beast::flat_buffer in_;
  std::vector<uint8_t> out_;
  // Needs no lock: one thread runs the room's io_context, and with it every handler that touches
  // this flag or latencies_.
  bool writing_ = false;
  Clock::time_point next_, end_;
  std::vector<double> latencies_;
};

// Reorders v in place, only as far as needed to put the wanted value at index k. The index is
// rounded down: for 1000 samples and p = 0.99, k is 989.
double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--rooms")
      s.rooms = std::stoi(value);
    else if (name == "--seconds")
      s.seconds = std::stoi(value);
    else if (name == "--interval-ms")
      s.interval_ms = std::stoi(value);
    else if (name == "--bytes")
      s.bytes = std::max(16, std::stoi(value));
    else if (name == "--threads")
      s.threads = std::max(1, std::stoi(value));
    else if (name == "--relay")
      s.relay = value;
    else {
      std::cerr << "unknown option " << name << "\n";
      return 2;
    }
  }
  try {
    RelayProcess relay(s.relay);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long rss_empty = RssKiB(relay.pid);
    std::vector<std::unique_ptr<net::io_context>> ios;
    ios.reserve(static_cast<std::size_t>(s.threads));
    for (int t = 0; t < s.threads; ++t) ios.push_back(std::make_unique<net::io_context>(1));
    Samples samples;
    std::vector<std::shared_ptr<Room>> rooms;
    rooms.reserve(static_cast<std::size_t>(s.rooms));
    const auto setup_start = Clock::now();
    for (int r = 0; r < s.rooms; ++r) {
      // Rooms are dealt out in turn: with 4 threads, room 5 goes to loop 1.
      rooms.push_back(std::make_shared<Room>(*ios[r % s.threads], relay.port, s, samples));
    }
    const double setup_s = std::chrono::duration<double>(Clock::now() - setup_start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long rss_rooms = RssKiB(relay.pid);

    std::mt19937 random(1);
    const Clock::time_point start = Clock::now() + std::chrono::milliseconds(100);
    const Clock::time_point end = start + std::chrono::seconds(s.seconds);
    for (auto& room : rooms) {
      // Each room starts at a random point within one interval, up to 49,999 microseconds for 50
      // ms, so the sends are spread out and not one burst. The fixed seed repeats the same spread
      // on every run.
      room->Start(start + std::chrono::microseconds(random() % (s.interval_ms * 1000)), end);
    }
    const double cpu_before = CpuSeconds(relay.pid);
    std::vector<std::thread> threads;
    threads.reserve(ios.size());
    // Started only after every room has queued its work, because run() returns at once when a loop
    // has nothing to do.
    for (auto& io : ios) threads.emplace_back([&io] { io->run(); });
    long rss_busy = 0;
    while (Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      // Keeps the highest of the readings taken every half second.
      rss_busy = std::max(rss_busy, RssKiB(relay.pid));
    }
    const double cpu = CpuSeconds(relay.pid) - cpu_before;
    // The last frames arrive; then every loop stops where it is.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Guests still waiting in a read would keep run() from returning.
    for (auto& io : ios) io->stop();
    for (auto& t : threads) t.join();
    // Collects from rooms whose last read did not complete. The threads have been joined, so
    // nothing else touches the lists.
    for (auto& room : rooms) room->Done();

    std::vector<double>& ms = samples.ms;
    const std::size_t n = ms.size();
    // The planned number, skipped sends included: 1000 rooms for 20 s at 50 ms make 400,000.
    const double expected = static_cast<double>(s.rooms) * s.seconds * 1000.0 / s.interval_ms;
    std::printf("rooms %d (set up in %.1f s), %d s at one %d-byte frame every %d ms a room\n",
                s.rooms, setup_s, s.seconds, s.bytes, s.interval_ms);
    std::printf("frames timed %zu of %.0f sent (%ld sends skipped)\n", n, expected,
                samples.skipped.load());
    const double p50 = Percentile(ms, 0.50), p99 = Percentile(ms, 0.99);
    const double worst = n ? *std::max_element(ms.begin(), ms.end()) : 0;
    std::printf("host send to guest receipt: p50 %.2f ms, p99 %.2f ms, worst %.2f ms\n", p50, p99,
                worst);
    // Five CPU seconds over a 20-second run print as 25 %.
    std::printf("relay CPU %.0f %% of one core\n", 100.0 * cpu / s.seconds);
    std::printf(
        "relay memory: %ld KiB empty, %ld KiB with the rooms (%.1f KiB a room), %ld KiB "
        "busy (%.1f KiB a room)\n",
        rss_empty, rss_rooms, static_cast<double>(rss_rooms - rss_empty) / s.rooms, rss_busy,
        static_cast<double>(rss_busy - rss_empty) / s.rooms);
  } catch (const std::exception& e) {
    std::cerr << "toberick-relay-bench: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
