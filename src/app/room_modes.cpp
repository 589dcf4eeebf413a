#include "app/room_modes.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>

#include "app/hosts.h"
#include "room/relay_client/room_sessions.h"
#include "room/room_bot.h"

namespace tob::app {
namespace {

using namespace std::chrono_literals;

// A host on the virtual clock waits this long at most for a guest to answer its turn, so that
// the game's time does not run on while the answer is on its way.
constexpr auto kGuestAnswerWait = 30s;
// The headless host's virtual clock runs at most this many times as fast as real time while it
// hosts a room: a whole game in a quarter of a minute, at a pace the relay takes from any host.
constexpr double kVirtualPace = 20;
// A guest whose host has been gone this long has nothing more to show.
constexpr auto kHostGone = 20s;

void Say(const std::string& line) {
  if (!line.empty()) std::fprintf(stderr, "toberick: %s\n", line.c_str());
}

}  // namespace

bool BuildHasRooms() { return true; }

std::optional<std::string> HostRoom(const RoomCommand& command, headless::HeadlessRunOptions& run) {
  std::shared_ptr<room::RoomHostSession> session;
  try {
    session = std::make_shared<room::RoomHostSession>(command.host_url, "TOBERICK");
  } catch (const std::exception& e) {
    return std::string("--host-room: ") + e.what();
  }
  std::printf("room: %s\n", session->link().c_str());
  std::fflush(stdout);
  auto buttons = std::make_shared<uint16_t>(0);
  auto bot = std::make_shared<room::Bot>(command.bot);
  auto hand = std::make_shared<room::HandOnMachine>();
  auto stand_ins = std::make_shared<std::map<std::string, room::Bot>>();
  const std::string own = command.bot;
  run.on_tone = [session](const ToneEvent& tone) { session->room().OnTone(tone); };
  const auto started = std::chrono::steady_clock::now();
  run.companion = [session, buttons, bot, hand, stand_ins, own, started](Machine& m) {
    room::RoomHost& room = session->room();
    const double now = m.clock().Monotonic();
    const std::chrono::duration<double> due(now / kVirtualPace);
    std::this_thread::sleep_until(started +
                                  std::chrono::duration_cast<std::chrono::nanoseconds>(due));
    session->Poll(m, 0ms);
    session->Pass(m, now);
    // On a virtual clock the game would play on past a guest's turn before the answer is here:
    // a turn that is nobody's here waits for a guest to take it, and a guest's for its answer.
    const auto nobodys_turn = [&] {
      const HostChoices& c = m.host_choices();
      const WaitKind kind = m.awaiting().kind;
      if (c.turn_player < 0 || static_cast<std::size_t>(c.turn_player) >= c.players.size()) {
        return false;
      }
      const HostChoices::Player& p = c.players[static_cast<std::size_t>(c.turn_player)];
      return (kind == WaitKind::kSpin || kind == WaitKind::kMove || kind == WaitKind::kContinue) &&
             !p.computer && p.name != own && room.SeatOf(c.turn_player) == room::kNobody;
    };
    const auto until = std::chrono::steady_clock::now() + kGuestAnswerWait;
    while ((room.AwaitsGuest(m) || nobodys_turn()) && std::chrono::steady_clock::now() < until) {
      session->Poll(m, 20ms);
      session->Pass(m, now);
    }
    // A guest who has gone does not stop the game: the host plays that turn.
    if (nobodys_turn() || room.AwaitsGuest(m)) {
      const HostChoices& c = m.host_choices();
      const std::string& name = c.players[static_cast<std::size_t>(c.turn_player)].name;
      auto [it, made] = stand_ins->try_emplace(name, name);
      if (auto action = it->second.Decide(m, /*stand_in=*/true)) hand->Press(m, *action);
    }
    const uint16_t b = room.GuestButtons(m);
    if (b != *buttons) m.mouse().SetHostButtons(b);
    *buttons = b;
    // The host's own player, when it is a bot's.
    if (!own.empty()) {
      hand->Release(m);
      if (auto action = bot->Decide(m)) hand->Press(m, *action);
    }
    for (const std::string& news : room.TakeNews()) Say(news);
    Say(session->TakeStatus());
  };
  return std::nullopt;
}

int JoinRoom(const RoomCommand& command, headless::HeadlessRunOptions run, bool date_given) {
  std::shared_ptr<room::RoomGuestSession> session;
  try {
    session = std::make_shared<room::RoomGuestSession>(
        command.join_link, command.name.empty() ? "A guest" : command.name);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "toberick: %s\n", e.what());
    return 1;
  }
  auto bot = std::make_shared<room::Bot>(command.bot);
  auto claimed = std::make_shared<bool>(false);
  auto clicked = std::make_shared<bool>(false);
  auto host_gone_since = std::make_shared<std::chrono::steady_clock::time_point>();
  auto status = std::make_shared<std::string>();
  run.companion = [=](Machine& m) {
    const double now = m.clock().Monotonic();
    session->Poll(m, now, 20ms);
    room::RoomGuest& guest = session->guest();
    if (const std::string line = session->StatusLine(); line != *status) {
      *status = line;
      Say(line);
    }
    for (const std::string& notice : guest.TakeNotices()) Say(notice);
    using State = room::RoomGuestSession::State;
    if (session->state() == State::kInvalid || session->state() == State::kRemoved) {
      throw ProgramExit{1};
    }
    if (!command.bot.empty()) {
      m.overlay().SetAid(Aid::kHint, true);  // how the bot finds its square
      if (*clicked) {
        m.mouse().SetHostButtons(0);
        *clicked = false;
      }
      if (!*claimed) {
        for (const room::Seat& seat : guest.seats()) {
          if (seat.name == command.bot && seat.member == room::kNobody) {
            guest.ClaimSeat(seat.player);
            *claimed = true;
          }
        }
      }
      if (auto action = bot->Decide(m)) {
        if (action->key != 0) m.keyboard().PushChar(static_cast<uint8_t>(action->key));
        if (action->x >= 0) {
          m.mouse().SetHostPosition(action->x, action->y);
          m.mouse().SetHostButtons(2);
          *clicked = true;
        }
      }
    }
    guest.Pass(m, now);
    // The host's game is over when its farewell shows, or when it has been gone a while.
    if (m.screen().ShownRowText(5).find("Thanks for playing") != std::string::npos) {
      throw ProgramExit{0};
    }
    const auto real_now = std::chrono::steady_clock::now();
    if (session->state() != State::kInRoom || !session->host_present()) {
      if (*host_gone_since == std::chrono::steady_clock::time_point{}) *host_gone_since = real_now;
      if (real_now - *host_gone_since > kHostGone) throw ProgramExit{0};
    } else {
      *host_gone_since = {};
    }
  };
  return RunHeadlessMode(std::move(run), date_given, [session](Machine& m) {
    session->guest().Start(m);
    for (;;) m.Idle();
    return 0;
  });
}

}  // namespace tob::app
