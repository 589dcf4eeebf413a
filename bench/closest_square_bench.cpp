// One closest-square walk on the shipped board: the computer player's find and the two walks of
// every confirmed move run it, and its budget is 50 microseconds a call. And the search for every
// square that passes, which the hint runs at every move: two walks for each square of the spun
// colour.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "artplot/drawing_library.h"
#include "artplot/plotter.h"
#include "game/board_geometry.h"
#include "game/closest_square.h"
#include "hosts/headless/headless_host.h"

namespace tob {
namespace {

// A headless machine showing the board of the shipped drawing file.
struct ShippedBoard {
  ShippedBoard() : hm(Options()) {
    artplot::Plotter plotter;
    FieldReader reader(hm.machine.files(), "TOBERICK.DWG");
    std::vector<artplot::LoadedEntry> entries = artplot::ReadEveryEntry(reader, plotter.defaults);
    hm.machine.screen().SetGraphicsMode(0, 0);
    int16_t first = 0, last = entries.at(0).header.count, error = 0;
    artplot::PlotDrawing(hm.machine, plotter, first, last, entries[0].records, error);
  }
  static MachineOptions Options() {
    MachineOptions options = headless::HeadlessOptions();
    options.folder = std::string(TOBERICK_SOURCE_DIR) + "/data";
    return options;
  }
  headless::HeadlessMachine hm;
};

// Every cell of the board as a start, in turn, with the given colour or a rotating board colour.
void RunWalks(benchmark::State& state, int16_t start_distance, bool measure) {
  ShippedBoard board;
  const Screen& screen = board.hm.machine.screen();
  game::WalkMemory memory;
  std::string message;
  int cell = 0;
  for (auto _ : state) {
    int i = cell % game::kBoardColumns, j = (cell / game::kBoardColumns) % game::kBoardRows;
    int16_t colour = measure ? 1 : static_cast<int16_t>(9 + cell % 6);
    int16_t distance = start_distance;
    int16_t to_x = measure ? 1 : 0, to_y = 0;
    game::ClosestSquare(screen, memory, distance, colour, game::CellCentreX(i),
                        game::CellCentreY(j), to_x, to_y, message);
    benchmark::DoNotOptimize(distance);
    ++cell;
  }
}

void BM_ClosestSquareFind(benchmark::State& state) { RunWalks(state, 20, false); }
BENCHMARK(BM_ClosestSquareFind)->Unit(benchmark::kMicrosecond);

// A marker colour that is nowhere on the board: the walk never ends early and runs to its
// dead ends, the longest a call can take.
void BM_ClosestSquareMeasureNotFound(benchmark::State& state) { RunWalks(state, 100, true); }
BENCHMARK(BM_ClosestSquareMeasureNotFound)->Unit(benchmark::kMicrosecond);

// Every cell of the board as a start with every board colour spun in turn, the marker on its
// start: the hint's search of each move.
void BM_FindPassingSquares(benchmark::State& state) {
  ShippedBoard board;
  const Screen& screen = board.hm.machine.screen();
  int call = 0;
  for (auto _ : state) {
    const int cell = call / 6;
    const int i = cell % game::kBoardColumns, j = (cell / game::kBoardColumns) % game::kBoardRows;
    const auto spun = static_cast<int16_t>(game::kFirstBoardColour + call % 6);
    const int16_t x = game::CellCentreX(i), y = game::CellCentreY(j);
    benchmark::DoNotOptimize(game::FindPassingSquares(screen, x, y, x, y, 1, spun));
    ++call;
  }
}
BENCHMARK(BM_FindPassingSquares)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tob
