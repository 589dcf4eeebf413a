// A whole game of the computer player alone on the shipped files, headless: the setup answered,
// every surprise window closed, "Play again" declined. Virtual time costs nothing, so this is the
// processor's whole share of a game: plotting, text, the spinner, every move's walks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/run_game.h"
#include "hosts/headless/headless_host.h"

namespace tob {
namespace {

namespace fs = std::filesystem;

// The key a prompt on the bottom rows wants, or 0 while none is showing.
char Answer(const Screen& screen) {
  const std::string row24 = screen.ShownRowText(24), row25 = screen.ShownRowText(25);
  if (row25.find("Play again") != std::string::npos) return 'n';
  if (row25.find("Press <SPACE> to continue") != std::string::npos) return ' ';
  if (row24.find("Do you want the sound on") != std::string::npos) return 'n';
  if (row24.find("Do want to play") != std::string::npos) return 's';
  if (row24.find("surprise locations") != std::string::npos) return '\r';
  if (row24.find("Player's name:") != std::string::npos) return '\r';
  if (row24.find("May Prince Toberick play too") != std::string::npos) return '\r';
  return 0;
}

void BM_PrinceAloneGame(benchmark::State& state) {
  const fs::path data = fs::path(TOBERICK_SOURCE_DIR) / "data";
  const fs::path folder =
      fs::temp_directory_path() / ("toberick-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const char* name : {"TOBERICK.DWG", "TOBERICK.FON", "TOBERICK.MSC"})
    fs::copy_file(data / name, folder / name, fs::copy_options::overwrite_existing);
  int turns = 0;
  for (auto _ : state) {
    fs::remove(folder / "TOBERICK.TOP");
    MachineOptions options = headless::HeadlessOptions();
    options.folder = folder;
    options.mouse_vector = MouseVector::kNone;
    headless::HeadlessMachine hm(options);
    hm.machine.trace().SetSink([&](const std::string& line) {
      if (line.find("It's your turn") != std::string::npos) ++turns;
    });
    char last = 0;
    double last_at = -1;
    hm.host.SetIdleHook([&](Machine& m) {
      // Each answer once, and again only after a second: a prompt stays on screen a moment
      // after its key has been read.
      const char key = Answer(m.screen());
      const double now = m.clock().Monotonic();
      if (key == 0 || m.keyboard().HasKey() || (key == last && now - last_at < 1)) return;
      m.keyboard().PushChar(static_cast<uint8_t>(key));
      last = key;
      last_at = now;
    });
    try {
      game::RunGame(hm.machine);
    } catch (const ProgramExit&) {
    }
  }
  fs::remove_all(folder);
  state.counters["turns"] =
      benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PrinceAloneGame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tob
