// What the game says it waits for is what it waits for, at every moment of whole games: a
// player that acts on the published waiting point alone (as the hosts' buttons, speech and the
// room guests do) plays games to their end, with keys pressed ahead during the prince's turns,
// and at every pass the game spends looking for keys it publishes a waiting point that offers
// the key it then takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "game/game.h"
#include "game/run_game.h"
#include "hosts/headless/headless_host.h"
#include "kept_game_player.h"
#include "temp_folder.h"

namespace tob::game {
namespace {

namespace fs = std::filesystem;

struct Check {
  std::map<std::string, int> passes_by_kind;
  std::vector<std::string> faults;
  int games_won = 0;
};

void Fault(Check& check, Machine& m, const std::string& what) {
  if (check.faults.size() < 10)
    check.faults.push_back(what + " at " + std::to_string(m.clock().Monotonic()) + " s; " +
                           AwaitingLine(m.awaiting()));
}

TEST(TruthfulWaiting, ThePublishedWaitingPointIsWhatTheGameReadsAtEveryPass) {
  const fs::path data = fs::path(TOBERICK_BINARY_DIR) / "data";
  if (!fs::exists(data / "TOBERICK.FON")) GTEST_SKIP() << "the data files are not built";
  const test::TempFolder folder("toberick-waiting");
  for (const char* name : {"TOBERICK.DWG", "TOBERICK.FON", "TOBERICK.MSC"})
    fs::copy_file(data / name, folder.path() / name);

  Check check;
  for (int game = 0; game < 8; ++game) {
    SCOPED_TRACE("game " + std::to_string(game));
    MachineOptions options = headless::HeadlessOptions();
    options.folder = folder.path();
    options.start_time_of_day = 36000 + 977 * game;  // another game each time
    headless::HeadlessMachine hm(options);
    testing::AnswerPlayer player;
    uint64_t reads_before = 0;
    int idle_passes = 0, quiet_passes = 0, mischief = 0;
    // An end of waiting said with no pass before the next waiting point was never true for a
    // host: it only makes the buttons and speech stumble.
    int nothing_said_at = -1;
    hm.machine.trace().SetSink([&](const std::string& line) {
      hm.trace_lines.push_back(line);
      if (!line.starts_with("await ")) return;
      if (nothing_said_at == idle_passes)
        Fault(check, hm.machine, "await nothing said between two waiting points: " + line);
      nothing_said_at = line == "await nothing" ? idle_passes : -1;
    });
    hm.host.SetIdleHook([&](Machine& m) {
      ++idle_passes;
      const uint64_t reads = m.keyboard().reads();
      const bool looked = reads != reads_before;
      reads_before = reads;
      const WaitKind kind = m.awaiting().kind;
      ++check.passes_by_kind[WaitKindName(kind)];
      // A pass after the program looked for a key while it said it waits for nothing: if it
      // keeps looking, it waits for something nobody was told of.
      quiet_passes = looked && kind == WaitKind::kNothing ? quiet_passes + 1 : 0;
      if (quiet_passes == 20) Fault(check, m, "20 passes looking for keys while awaiting nothing");
      // Keys pressed ahead while the prince plays: the game takes or drops them, and what it
      // says it waits for afterwards must still be true.
      if (kind == WaitKind::kWatch && !m.keyboard().HasKey() && ++mischief % (game + 1) == 0)
        m.keyboard().PushChar(mischief % 5 == 0 ? '\r' : ' ');
      player.OnIdle(m);
      if (idle_passes > 2'000'000) throw ProgramExit{99};
    });
    int status = 0;
    try {
      status = RunGame(hm.machine);
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    EXPECT_EQ(status, 0) << "the game did not end by itself (a wait nobody was told of?)";
    check.games_won += hm.TraceContains("Thanks for playing") ? 1 : 0;
  }
  std::ostringstream counts;
  for (const auto& [kind, n] : check.passes_by_kind) counts << kind << " " << n << "; ";
  EXPECT_TRUE(check.faults.empty()) << counts.str() << "\n"
                                    << [&] {
                                         std::string all;
                                         for (const std::string& f : check.faults) all += f + "\n";
                                         return all;
                                       }();
  EXPECT_EQ(check.games_won, 8) << counts.str();
}

// A program ended while it waits (a kill, a closed window) ends at that waiting point: the last
// thing it said is what it was waiting for, never that it waits for nothing.
TEST(TruthfulWaiting, AProgramEndedWhileItWaitsStillSaysWhatItWaitedFor) {
  const fs::path data = fs::path(TOBERICK_BINARY_DIR) / "data";
  if (!fs::exists(data / "TOBERICK.FON")) GTEST_SKIP() << "the data files are not built";
  const test::TempFolder folder("toberick-waiting");
  for (const char* name : {"TOBERICK.DWG", "TOBERICK.FON", "TOBERICK.MSC"})
    fs::copy_file(data / name, folder.path() / name);
  for (const WaitKind at : {WaitKind::kCorner, WaitKind::kContinue, WaitKind::kSpin}) {
    SCOPED_TRACE(WaitKindName(at));
    MachineOptions options = headless::HeadlessOptions();
    options.folder = folder.path();
    headless::HeadlessMachine hm(options);
    testing::AnswerPlayer player;
    int passes_there = 0;
    hm.host.SetIdleHook([&](Machine& m) {
      if (m.awaiting().kind == at) {
        if (++passes_there == 3) throw ProgramExit{0};
        return;
      }
      // Space pressed ahead while the prince plays, as a player waiting for a surprise would.
      if (m.awaiting().kind == WaitKind::kWatch && !m.keyboard().HasKey())
        m.keyboard().PushChar(' ');
      player.OnIdle(m);
    });
    try {
      RunGame(hm.machine);
    } catch (const ProgramExit&) {
    }
    EXPECT_EQ(hm.machine.awaiting().kind, at);
    std::string last;
    for (const std::string& line : hm.trace_lines)
      if (line.starts_with("await ")) last = line;
    EXPECT_TRUE(last.starts_with(std::string("await ") + WaitKindName(at))) << last;
  }
}

}  // namespace
}  // namespace tob::game
