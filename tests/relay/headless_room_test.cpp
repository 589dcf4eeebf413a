// The headless host hosts a room through a relay on loopback and a headless guest joins it: Ann
// is played at the host, Bob by the guest far away, the prince by the game. The game is played to
// its end even when the relay goes away in the middle of it and comes back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "relay_rig.h"
#include "room/room_setup_script.h"
#include "temp_folder.h"

namespace tob::relay::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHostScript = room::testing::kAnnBobAndPrinceScript;

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int Status(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

// A relay on a port of loopback, on a thread of its own: the same port again after a restart.
class RelayOnPort {
 public:
  explicit RelayOnPort(uint16_t port)
      : server_(Options(port)), thread_([this] { server_.Run(); }) {}
  ~RelayOnPort() {
    server_.Stop();
    thread_.join();
  }
  uint16_t port() const { return server_.port(); }
  RelayServer& server() { return server_; }

 private:
  static RelayOptions Options(uint16_t port) {
    RelayOptions options;
    options.address = "127.0.0.1";
    options.port = port;
    return options;
  }
  RelayServer server_;
  std::thread thread_;
};

// The relay's sockets stay this process's: a program started from here must not hold its port
// open after the relay has gone (then nobody could listen on it again).
void KeepOurDescriptors() {
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    const int fd = std::atoi(entry.path().filename().c_str());
    if (fd > 2) ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
  }
}

struct Run {
  std::string command;
  std::FILE* pipe = nullptr;
  explicit Run(std::string c) : command(std::move(c)) {
    KeepOurDescriptors();
    pipe = popen(command.c_str(), "r");
  }
  // The first line the program prints.
  std::string Line() {
    char buffer[1024];
    if (!pipe || !std::fgets(buffer, sizeof buffer, pipe)) return {};
    std::string line(buffer);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }
  int Wait() {
    if (!pipe) return -1;
    const int status = Status(pclose(pipe));
    pipe = nullptr;
    return status;
  }
  ~Run() { Wait(); }
};

struct RoomGame {
  int host_status = -1, guest_status = -1;
  std::string host_trace, guest_trace, guest_said;
};

// A whole game; restart_relay stops the relay after the guest's first answers and starts it
// again on the same port a second later.
RoomGame PlayThroughRelay(bool restart_relay) {
  RoomGame game;
  const fs::path data = fs::path(TOBERICK_BINARY_DIR) / "data";
  const tob::test::TempFolder temp("toberick-headless-room");
  const fs::path& folder = temp.path();
  for (const char* name : {"TOBERICK.DWG", "TOBERICK.FON", "TOBERICK.MSC"}) {
    fs::copy_file(data / name, folder / name);
  }
  std::ofstream(folder / "host.script") << kHostScript;
  auto relay = std::make_unique<RelayOnPort>(0);
  const uint16_t port = relay->port();
  const std::string toberick = (fs::path(TOBERICK_BINARY_DIR) / "toberick").string();
  const std::string site = "http://127.0.0.1:" + std::to_string(port) + "/";

  Run host("timeout 120 " + toberick + " --headless --data " + folder.string() + " --host-room " +
           site + " --bot Ann --script " + (folder / "host.script").string() + " --trace " +
           (folder / "host.trace").string() + " 2>" + (folder / "host.err").string());
  const std::string first = host.Line();
  EXPECT_EQ(first.rfind("room: " + site + "#room=", 0), 0u) << first;
  const std::string link = first.substr(6);
  Run guest("timeout 120 " + toberick + " --headless --join-room '" + link +
            "' --name Bob --bot Bob --trace " + (folder / "guest.trace").string() + " 2>" +
            (folder / "guest.err").string());
  if (restart_relay) {
    // Once the guest has sent a good number of frames (Bob is playing), the relay goes away
    // for a second.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until &&
           relay->server().Counters().frames_received < 60) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    relay.reset();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // The port came from the range the clients' own ports come from: one of their tries to
    // reach it may hold it for a moment.
    for (int attempt = 0; attempt < 100 && !relay; ++attempt) {
      try {
        relay = std::make_unique<RelayOnPort>(port);
      } catch (const std::runtime_error&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    EXPECT_TRUE(relay) << "the relay could not listen on its port again";
  }
  game.host_status = host.Wait();
  game.guest_status = guest.Wait();
  game.host_trace = Read(folder / "host.trace");
  game.guest_trace = Read(folder / "guest.trace");
  game.guest_said = Read(folder / "guest.err");
  if (game.host_status != 0) ADD_FAILURE() << "host: " << Read(folder / "host.err");
  return game;
}

TEST(HeadlessRoom, AGuestFarAwayPlaysBobsTurnsToTheEnd) {
  if (!fs::exists(fs::path(TOBERICK_BINARY_DIR) / "data" / "TOBERICK.DWG")) {
    GTEST_SKIP() << "the data files are not built";
  }
  const RoomGame game = PlayThroughRelay(false);
  EXPECT_EQ(game.host_status, 0);
  EXPECT_EQ(game.guest_status, 0) << game.guest_said;
  // Bob's turns were played, and the guest saw them as the host's trace has them.
  EXPECT_NE(game.host_trace.find("It's your turn Bob."), std::string::npos);
  EXPECT_NE(game.guest_trace.find("await spin"), std::string::npos);
  EXPECT_NE(game.guest_trace.find("It's your turn Bob."), std::string::npos);
  EXPECT_NE(game.host_trace.find("TOP TEN SCOREBOX"), std::string::npos);
}

TEST(HeadlessRoom, TheGameGoesOnWhenTheRelayRestarts) {
  if (!fs::exists(fs::path(TOBERICK_BINARY_DIR) / "data" / "TOBERICK.DWG")) {
    GTEST_SKIP() << "the data files are not built";
  }
  const RoomGame game = PlayThroughRelay(true);
  EXPECT_EQ(game.host_status, 0);
  EXPECT_EQ(game.guest_status, 0) << game.guest_said;
  EXPECT_NE(game.guest_said.find("Reconnecting..."), std::string::npos) << game.guest_said;
  EXPECT_NE(game.host_trace.find("TOP TEN SCOREBOX"), std::string::npos);
}

}  // namespace
}  // namespace tob::relay::test
