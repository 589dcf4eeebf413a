// A whole game on the shipped data files with Ann at the host, Bob far away as a room guest, and
// the prince: at every turn the guest's picture is the host's, Bob's input counts only in his
// turns, and the host's trace is the trace of the same game played at one machine with the same
// input. The frames go through their encoding and seal as they would through a relay.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "game/run_game.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/script.h"
#include "hosts/headless/script_runner.h"
#include "room/relay_envelope.h"
#include "room/room_bot.h"
#include "room/room_crypto.h"
#include "room/room_guest.h"
#include "room/room_host.h"
#include "room/room_setup_script.h"
#include "temp_folder.h"

namespace tob::room {
namespace {

namespace fs = std::filesystem;
using headless::HeadlessMachine;
using headless::HeadlessOptions;
using headless::ParseScript;
using headless::ScriptCommand;
using headless::ScriptRunner;
using room::Bot;
using room::BotAction;
using room::HandOnMachine;

constexpr const char* kSetup = testing::kAnnBobAndPrinceScript;

// The frames of one direction, sealed and opened on the way as the relay would carry them.
class Wire {
 public:
  Wire(const RoomKey& key, const RoomId& id) : sealer_(key, id, NewSenderId()), opener_(key, id) {}
  void Put(const Frame& frame) {
    const std::vector<uint8_t> sealed = sealer_.Seal(EncodeFrame(frame));
    bytes_ += sealed.size();
    ++frames_;
    queue_.push_back(sealed);
  }
  std::vector<Frame> TakeAll() {
    std::vector<Frame> frames;
    for (const auto& sealed : queue_) {
      const Opened opened = opener_.Open(sealed);
      EXPECT_EQ(opened.error, OpenError::kNone) << opened.message;
      const Decoded decoded = DecodeFrame(opened.frame);
      EXPECT_EQ(decoded.error, DecodeError::kNone) << decoded.message;
      frames.push_back(decoded.frame);
    }
    queue_.clear();
    return frames;
  }
  std::size_t bytes() const { return bytes_; }
  std::size_t frames() const { return frames_; }

 private:
  FrameSealer sealer_;
  FrameOpener opener_;
  std::deque<std::vector<uint8_t>> queue_;
  std::size_t bytes_ = 0;
  std::size_t frames_ = 0;
};

struct GameRun {
  int status = -1;
  std::vector<std::string> trace;
  int bob_answers = 0;
  int turns_compared = 0;
  int pictures_differing = 0;
  int notices = 0;
  std::size_t bytes_to_guest = 0;
  std::size_t frames_to_guest = 0;
  double seconds = 0;  // of the game's clock
};

std::vector<uint8_t> ShownIndices(Machine& machine) {
  std::vector<uint8_t> picture(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  machine.screen().RenderIndexRect(picture.data(), kScreenWidth, kWholeScreen);
  return picture;
}

// One game; Bob plays at the host's machine unless through_room, then as a guest.
GameRun PlayGame(bool through_room) {
  GameRun run;
  const fs::path data = fs::path(TOBERICK_BINARY_DIR) / "data";
  const test::TempFolder temp_folder("toberick-room-game");
  const fs::path& folder = temp_folder.path();
  for (const char* name : {"TOBERICK.DWG", "TOBERICK.FON", "TOBERICK.MSC"}) {
    fs::copy_file(data / name, folder / name);
  }
  MachineOptions options = HeadlessOptions();
  options.folder = folder;
  HeadlessMachine host(options);
  std::vector<ScriptCommand> commands;
  std::string error;
  EXPECT_TRUE(ParseScript(kSetup, commands, error)) << error;
  ScriptRunner runner("room game", std::move(commands), folder);
  host.machine.trace().SetSink([&](const std::string& line) {
    host.trace_lines.push_back(line);
    runner.OnTraceLine(line);
  });

  // The room: a guest on a machine of its own, the frames sealed both ways.
  const RoomKey key = NewRoomKey();
  const RoomId id = NewRoomId();
  Wire to_guest(key, id), to_host(key, id);
  HeadlessMachine guest_machine;
  RoomHost room([&](uint8_t, const Frame& f) { to_guest.Put(f); }, "Ann's family");
  RoomGuest guest([&](const Frame& f) { to_host.Put(f); }, "Bob", {1, 2, 3});
  constexpr uint8_t kBob = 1;
  if (through_room) {
    room.MemberJoined(kBob);
    guest_machine.machine.overlay().SetAid(Aid::kHint, true);  // how Bob finds his square
    guest.Start(guest_machine.machine);
  }

  Bot ann("Ann"), bob("Bob");
  HandOnMachine ann_hand, bob_hand, watcher_hand;
  std::optional<BotAction> bob_next;  // at one machine: what Bob decided at the last pass
  bool bob_tried_out_of_turn = false;
  bool guest_click_held = false;
  uint16_t guest_buttons = 0;

  host.host.SetIdleHook([&](Machine& m) {
    // What came from the guest since the last pass, and Bob's click held as the host holds it.
    if (through_room) {
      for (const Frame& f : to_host.TakeAll()) room.Received(m, kBob, f);
      const uint16_t b = room.GuestButtons(m);
      if (b != guest_buttons) m.mouse().SetHostButtons(b);
      guest_buttons = b;
    } else {
      bob_hand.Release(m);
      if (bob_next) bob_hand.Press(m, *bob_next);
      bob_next.reset();
    }
    runner.OnIdle(m);
    ann_hand.Release(m);
    watcher_hand.Release(m);
    if (auto action = ann.Decide(m)) ann_hand.Press(m, *action);
    // The prince's surprise windows are closed at the host.
    const HostChoices& choices = m.host_choices();
    if (m.awaiting().kind == WaitKind::kContinue && choices.turn_player >= 0 &&
        choices.players[choices.turn_player].computer && !m.keyboard().HasKey()) {
      watcher_hand.Press(m, BotAction{' '});
    }
    if (!through_room) {
      bob_next = bob.Decide(m);
      return;
    }
    room.Pass(m, m.clock().Monotonic());
    if (room.SeatOf(1) == kNobody && choices.players.size() > 1) room.GiveSeat(1, kBob);
    // The guest takes what came, shows it, and Bob plays on what he sees.
    Machine& g = guest_machine.machine;
    const double now = guest_machine.host.Now();
    for (const Frame& f : to_guest.TakeAll()) guest.Received(g, f, now);
    if (guest_click_held) {
      g.mouse().SetHostButtons(0);
      guest_click_held = false;
    }
    if (auto action = bob.Decide(g)) {
      if (action->key != 0) g.keyboard().PushChar(static_cast<uint8_t>(action->key));
      if (action->x >= 0) {
        g.mouse().SetHostPosition(action->x, action->y);
        g.mouse().SetHostButtons(2);
        guest_click_held = true;
      }
    } else if (!bob_tried_out_of_turn && g.awaiting().kind == WaitKind::kSpin &&
               g.awaiting().words.size() > 0 &&
               g.awaiting().words[0].find("Ann") != std::string::npos) {
      g.keyboard().PushChar('\r');  // out of turn: the host drops it and says so
      bob_tried_out_of_turn = true;
    }
    guest.Pass(g, now);
    run.notices += static_cast<int>(guest.TakeNotices().size());
    // At every turn's prompt the guest shows the host's picture.
    if (m.awaiting().kind == WaitKind::kSpin && guest.has_picture()) {
      ++run.turns_compared;
      if (ShownIndices(g) != ShownIndices(m)) ++run.pictures_differing;
    }
  });

  try {
    run.status = game::RunGame(host.machine);
  } catch (const ProgramExit& exit) {
    run.status = exit.status;
  }
  run.status = runner.Finish(host.machine, run.status);
  EXPECT_FALSE(runner.failed()) << runner.failure();
  run.trace = host.trace_lines;
  run.bob_answers = bob.answers();
  run.bytes_to_guest = to_guest.bytes();
  run.frames_to_guest = to_guest.frames();
  run.seconds = host.machine.clock().Monotonic();
  return run;
}

TEST(RoomGame, AGuestFarAwayPlaysTheSameGameAsAtOneMachine) {
  if (!fs::exists(fs::path(TOBERICK_BINARY_DIR) / "data" / "TOBERICK.DWG")) {
    GTEST_SKIP() << "the data files are not built";
  }
  const GameRun local = PlayGame(false);
  const GameRun far = PlayGame(true);
  EXPECT_EQ(far.status, 0);
  EXPECT_GT(far.bob_answers, 3) << "Bob never played";
  EXPECT_EQ(far.bob_answers, local.bob_answers);
  EXPECT_GT(far.turns_compared, 5);
  EXPECT_EQ(far.pictures_differing, 0) << "the guest showed another picture at a turn";
  EXPECT_GE(far.notices, 1) << "Bob's key out of turn was not refused in words";
  ASSERT_EQ(far.trace.size(), local.trace.size());
  for (std::size_t i = 0; i < far.trace.size(); ++i) {
    ASSERT_EQ(far.trace[i], local.trace[i]) << "trace line " << i;
  }
  // What the guest cost, for the record.
  std::printf(
      "room game: %.0f s of play, %zu frames and %zu bytes to the guest (%.1f frames/s, "
      "%.0f bytes/s)\n",
      far.seconds, far.frames_to_guest, far.bytes_to_guest,
      far.frames_to_guest / std::max(1.0, far.seconds),
      far.bytes_to_guest / std::max(1.0, far.seconds));
}

}  // namespace
}  // namespace tob::room
