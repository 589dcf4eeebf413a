// The cost of keeping the game at a turn: the record made from a game in play on the shipped
// files (the prince's fifth turn), and that record written as the window writes it, a new file
// synced and renamed over the last one in a folder on the build's disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/game.h"
#include "game/kept_game.h"
#include "game/kept_game_file.h"
#include "game/run_game.h"
#include "hosts/headless/headless_host.h"

namespace tob {
namespace {

namespace fs = std::filesystem;

// Keeps the record of the turn it waits for and ends the game there.
struct TurnCatcher final : game::GameKeeper {
  explicit TurnCatcher(int turn) : wanted(turn) {}
  std::string Keep(const std::string& bytes) override {
    if (++turns == wanted) {
      kept = bytes;
      throw ProgramExit{0};
    }
    return {};
  }
  void Forget() override {}
  int wanted;
  int turns = 0;
  std::optional<std::string> kept;
};

char Answer(const Screen& screen) {
  const std::string row24 = screen.ShownRowText(24), row25 = screen.ShownRowText(25);
  if (row25.find("Press <SPACE> to continue") != std::string::npos) return ' ';
  if (row24.find("Do you want the sound on") != std::string::npos) return 'n';
  if (row24.find("Do want to play") != std::string::npos) return 's';
  if (row24.find("surprise locations") != std::string::npos) return '\r';
  if (row24.find("Player's name:") != std::string::npos) return '\r';
  if (row24.find("May Prince Toberick play too") != std::string::npos) return '\r';
  return 0;
}

// A game in play: the machine and the game restored from the prince's fifth turn.
struct GameInPlay {
  GameInPlay() : machine(host, Options()) {
    headless::HeadlessMachine hm(Options());
    TurnCatcher catcher(5);
    char last = 0;
    double last_at = -1;
    hm.host.SetIdleHook([&](Machine& m) {
      const char key = Answer(m.screen());
      const double now = m.clock().Monotonic();
      if (key == 0 || m.keyboard().HasKey() || (key == last && now - last_at < 1)) return;
      m.keyboard().PushChar(static_cast<uint8_t>(key));
      last = key;
      last_at = now;
    });
    game::RunOptions run;
    run.keeper = &catcher;
    try {
      game::RunGame(hm.machine, run);
    } catch (const ProgramExit&) {
    }
    checksum = game::DataFilesChecksum(hm.machine.files());
    const game::KeptGame kept = game::ReadKeptGame(catcher.kept.value(), checksum);
    game = std::make_unique<game::Game>(machine);
    game::RestoreKeptGame(*game, kept);
  }
  static MachineOptions Options() {
    MachineOptions options = headless::HeadlessOptions();
    options.folder = fs::path(TOBERICK_SOURCE_DIR) / "data";
    options.mouse_vector = MouseVector::kNone;
    return options;
  }
  headless::HeadlessHost host;
  Machine machine;
  std::unique_ptr<game::Game> game;
  uint64_t checksum = 0;
};

void BM_KeptGameRecord(benchmark::State& state) {
  GameInPlay play;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string record = game::EncodeKeptGame(*play.game, 5, play.checksum);
    bytes = record.size();
    benchmark::DoNotOptimize(record.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_KeptGameRecord)->Unit(benchmark::kMillisecond);

void BM_KeptGameSave(benchmark::State& state) {
  GameInPlay play;
  const fs::path folder =
      fs::path(TOBERICK_BINARY_DIR) / ("bench-kept-game-" + std::to_string(getpid()));
  game::KeptGameFile file(folder);
  for (auto _ : state) file.Keep(game::EncodeKeptGame(*play.game, 5, play.checksum));
  fs::remove_all(folder);
}
BENCHMARK(BM_KeptGameSave)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tob
