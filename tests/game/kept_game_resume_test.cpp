// A game kept at turn k and resumed plays on exactly as the game that never stopped: the same
// trace from that turn on (times included), the same pages at the end, the same score table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "game/kept_game.h"
#include "game/run_game.h"
#include "hosts/headless/headless_host.h"
#include "kept_game_player.h"
#include "temp_folder.h"

namespace tob::game {
namespace {

namespace fs = std::filesystem;

struct MemoryKeeper final : GameKeeper {
  std::string Keep(const std::string& bytes) override {
    kept = bytes;
    every_turn.push_back(bytes);
    return {};
  }
  std::vector<std::string> every_turn;
  void Forget() override { kept.reset(); }
  std::optional<std::string> kept;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct GameRun {
  std::vector<std::string> trace;
  std::string pages;  // both pages' pixels at the end
  std::string scores;
  std::optional<std::string> kept;  // what the keeper holds at the end
  int status = -1;
};

// One run in a fresh copy of the data files: the whole game, the game stopped (as by a kill)
// once turn stop_at is kept, or the game resumed from a kept one.
GameRun Play(double start_time, int stop_at, const std::optional<std::string>& resume = {}) {
  const fs::path data = fs::path(TOBERICK_BINARY_DIR) / "data";
  const test::TempFolder folder("toberick-kept");
  for (const char* name : {"TOBERICK.DWG", "TOBERICK.FON", "TOBERICK.MSC"})
    fs::copy_file(data / name, folder.path() / name);
  MachineOptions options = headless::HeadlessOptions();
  options.folder = folder.path();
  options.start_time_of_day = start_time;
  headless::HeadlessMachine hm(options);
  MemoryKeeper keeper;
  testing::AnswerPlayer player;
  const std::string stop_line = "kept game turn " + std::to_string(stop_at);
  hm.host.SetIdleHook([&](Machine& m) {
    if (stop_at > 0 &&
        std::find(hm.trace_lines.begin(), hm.trace_lines.end(), stop_line) != hm.trace_lines.end())
      throw ProgramExit{0};
    // A game that stops taking answers is a failure, not a hang.
    if (hm.host.ticks() > 3 * 3600 * 18) throw ProgramExit{99};
    player.OnIdle(m);
  });
  RunOptions run;
  run.keeper = &keeper;
  std::optional<KeptGame> kept;
  if (resume) {
    kept = ReadKeptGame(*resume, DataFilesChecksum(hm.machine.files()));
    run.resume = &*kept;
  }
  GameRun result;
  try {
    result.status = RunGame(hm.machine, run);
  } catch (const ProgramExit& exit) {
    result.status = exit.status;
  }
  result.trace = hm.trace_lines;
  if (const char* dump = std::getenv("KEPT_GAME_TRACE")) {
    std::ofstream out(dump);
    for (const std::string& line : hm.trace_lines) out << line << "\n";
  }
  // The record of every turn of each whole game, for the kept-game fuzzer's seeds (see
  // fuzz/make_seed_corpus.py --kept-games).
  if (const char* seeds = std::getenv("KEPT_GAME_RECORDS");
      seeds != nullptr && stop_at == 0 && !resume) {
    for (std::size_t turn = 0; turn < keeper.every_turn.size(); ++turn) {
      std::ofstream(fs::path(seeds) / ("start-" + std::to_string(static_cast<int>(start_time)) +
                                       "-turn-" + std::to_string(turn + 1)),
                    std::ios::binary)
          << keeper.every_turn[turn];
    }
  }
  for (int page = 0; page < kPageCount; ++page) {
    result.pages.append(reinterpret_cast<const char*>(hm.machine.screen().page_pixels(page)),
                        static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  }
  result.scores = ReadAll(folder.path() / "TOBERICK.TOP");
  result.kept = keeper.kept;
  return result;
}

// The trace after the first line equal to `from`.
std::vector<std::string> After(const std::vector<std::string>& trace, const std::string& from) {
  auto it = std::find(trace.begin(), trace.end(), from);
  if (it == trace.end()) return {};
  return {it + 1, trace.end()};
}

bool DataBuilt() { return fs::exists(fs::path(TOBERICK_BINARY_DIR) / "data" / "TOBERICK.FON"); }

TEST(KeptGame, ResumedAtAnyTurnPlaysOnAsTheGameThatNeverStopped) {
  if (!DataBuilt()) GTEST_SKIP() << "the data files are not built";
  // Three start times are three seeds: other surprise places, spins and games.
  for (const double start : {10 * 3600.0, 10 * 3600.0 + 377, 15 * 3600.0 + 4242}) {
    SCOPED_TRACE("start time " + std::to_string(start));
    const GameRun whole = Play(start, 0);
    ASSERT_EQ(whole.status, 0);
    ASSERT_FALSE(whole.kept) << "a won game is no longer kept";
    ASSERT_FALSE(whole.scores.empty()) << "the winner's score was written";
    const auto turns = std::count_if(whole.trace.begin(), whole.trace.end(), [](const auto& l) {
      return l.starts_with("kept game turn ");
    });
    ASSERT_GE(turns, 6) << "a game long enough to stop in";
    for (const int k : {1, 2, static_cast<int>(turns / 2), static_cast<int>(turns)}) {
      SCOPED_TRACE("stopped at turn " + std::to_string(k));
      const GameRun stopped = Play(start, k);
      ASSERT_TRUE(stopped.kept) << "a game ended by a kill stays kept";
      const GameRun resumed = Play(start, 0, stopped.kept);
      EXPECT_EQ(resumed.status, 0);
      const std::vector<std::string> expected =
          After(whole.trace, "kept game turn " + std::to_string(k));
      const std::vector<std::string> got =
          After(resumed.trace, "kept game resumed turn " + std::to_string(k));
      ASSERT_FALSE(expected.empty());
      // The first line that differs says more than two long lists.
      const auto mismatch = std::mismatch(expected.begin(), expected.end(), got.begin(), got.end());
      if (mismatch.first != expected.end() || mismatch.second != got.end()) {
        ADD_FAILURE() << "line " << (mismatch.first - expected.begin()) << ": expected '"
                      << (mismatch.first != expected.end() ? *mismatch.first : "(end)")
                      << "', resumed '"
                      << (mismatch.second != got.end() ? *mismatch.second : "(end)") << "'";
      }
      EXPECT_TRUE(resumed.pages == whole.pages) << "the pages at the end differ";
      EXPECT_EQ(resumed.scores, whole.scores);
      EXPECT_FALSE(resumed.kept);
    }
  }
}

}  // namespace
}  // namespace tob::game
