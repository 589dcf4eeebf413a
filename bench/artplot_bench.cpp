// Plotting the board: the game does it at start-up and every surprise window restores it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "artplot/drawing_library.h"
#include "artplot/plotter.h"
#include "hosts/headless/headless_host.h"

namespace {

using tob::artplot::Record;

// The shipped board when the build has it, else 1000 records of lines, fills and stamps.
std::vector<Record> BoardRecords() {
  for (const char* dir : {TOBERICK_BINARY_DIR "/data", TOBERICK_SOURCE_DIR "/data"}) {
    if (!std::filesystem::exists(std::filesystem::path(dir) / "TOBERICK.DWG")) continue;
    try {
      tob::Files files(dir);
      tob::FieldReader reader(files, "TOBERICK.DWG");
      tob::artplot::DrawingDefaults defaults;
      return tob::artplot::ReadWholeDrawingFile(reader, defaults).front().records;
    } catch (const tob::MachineError&) {
    }
  }
  std::vector<Record> r(1);
  auto add = [&](int x, int y) {
    r.push_back(Record{static_cast<int16_t>(x), static_cast<int16_t>(y)});
  };
  add(-50, 0);
  add(0, 0);
  add(-80, 0);
  add(2, 2);
  while (r.size() < 1000) {
    const int k = static_cast<int>(r.size());
    add(-(57 + k % 7), 0);
    add((k * 37) % 620, (k * 53) % 330);
    add(-32, 3);
    add((k * 37) % 620 + 20, (k * 53) % 330 + 15);
    add(-32, 3);
  }
  r.resize(1001);
  return r;
}

void BM_PlotBoard(benchmark::State& state) {
  const std::vector<Record> records = BoardRecords();
  tob::headless::HeadlessMachine m;
  m.machine.screen().SetGraphicsMode(1, 0);
  tob::artplot::Plotter plotter;
  int16_t error_code = 0;
  for (auto _ : state) {
    int16_t first = 0;
    int16_t last = static_cast<int16_t>(records.size() - 1);
    tob::artplot::PlotDrawing(m.machine, plotter, first, last, records, error_code);
    benchmark::DoNotOptimize(m.machine.screen().page_pixels(1));
  }
  state.counters["records"] = static_cast<double>(records.size() - 1);
}
BENCHMARK(BM_PlotBoard)->Unit(benchmark::kMillisecond);

// Every other entry of the shipped file, drawn where the game draws it: the window and the title
// over the board, each surprise picture inside the window.
void BM_PlotPicture(benchmark::State& state) {
  tob::MachineOptions options = tob::headless::HeadlessOptions();
  options.folder = TOBERICK_SOURCE_DIR "/data";
  tob::headless::HeadlessMachine m(options);
  m.machine.trace().SetSink([](const std::string&) {});
  tob::artplot::Plotter plotter;
  tob::FieldReader reader(m.machine.files(), "TOBERICK.DWG");
  const std::vector<tob::artplot::LoadedEntry> entries =
      tob::artplot::ReadEveryEntry(reader, plotter.defaults);
  const auto number = static_cast<std::size_t>(state.range(0));
  if (number > entries.size()) {
    state.SkipWithError("the drawing file has fewer entries");
    return;
  }
  int16_t error_code = 0;
  auto plot = [&](const tob::artplot::LoadedEntry& entry) {
    int16_t first = 0, last = entry.header.count;
    tob::artplot::PlotDrawing(m.machine, plotter, first, last, entry.records, error_code);
  };
  tob::Screen& screen = m.machine.screen();
  screen.SetGraphicsMode(1, 0);
  plot(entries[0]);
  if (number >= 5) {
    plot(entries[1]);
    plot(entries[3]);
  }
  screen.SetGraphicsMode(0, 0);
  for (auto _ : state) {
    state.PauseTiming();
    screen.CopyPage(1, 0);
    state.ResumeTiming();
    plot(entries[number - 1]);
    benchmark::DoNotOptimize(screen.page_pixels(0));
  }
  state.SetLabel(entries[number - 1].header.name);
}
BENCHMARK(BM_PlotPicture)->DenseRange(2, 17)->Unit(benchmark::kMillisecond);

// The heaviest record a drawing file can hold: circles of the largest radius the screen shows,
// stamped with the largest round brush. A close request waits for at most one such record.
void BM_PlotHugeBrushCircles(benchmark::State& state) {
  std::vector<Record> r(1);
  auto add = [&](int x, int y) {
    r.push_back(Record{static_cast<int16_t>(x), static_cast<int16_t>(y)});
  };
  add(-249, 1);  // a round brush
  add(320, 175);
  add(-73, 255);  // circles with a brush of 255
  add(400, 0);    // radius
  add(1, 1);      // aspect
  const int16_t last = static_cast<int16_t>(r.size() - 1);
  tob::headless::HeadlessMachine m;
  m.machine.screen().SetGraphicsMode(1, 0);
  tob::artplot::Plotter plotter;
  int16_t error_code = 0;
  for (auto _ : state) {
    int16_t first = 0;
    int16_t end = last;
    tob::artplot::PlotDrawing(m.machine, plotter, first, end, r, error_code);
  }
}
BENCHMARK(BM_PlotHugeBrushCircles)->Unit(benchmark::kMillisecond);

}  // namespace
