// The screen operations that run on every frame or every board redraw.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/screen/screen.h"

namespace tob {
namespace {

void BM_FullScreenFloodFill(benchmark::State& state) {
  Screen screen;
  screen.SetGraphicsMode(0, 0);
  int colour = 1;
  for (auto _ : state) {
    // The border colour 15 is not drawn here, so no line stops the fill. Switching between 1 and 2
    // leaves each pass a region of the other colour to repaint.
    screen.FloodFill(320, 175, colour, 15);
    colour = colour == 1 ? 2 : 1;
    benchmark::DoNotOptimize(screen.GetPixel(0, 0));
  }
}
BENCHMARK(BM_FullScreenFloodFill)->Unit(benchmark::kMicrosecond);

void BM_SmallFloodFill(benchmark::State& state) {
  // The spinner and the markers fill small regions many times over.
  Screen screen;
  screen.SetGraphicsMode(0, 0);
  // The outline in 7 is the border named in the fill below, and it holds the work to the box
  // around the seed point (320, 175).
  screen.Box(300, 160, 340, 190, 7);
  int colour = 1;
  for (auto _ : state) {
    screen.FloodFill(320, 175, colour, 7);
    colour = colour == 1 ? 2 : 1;
    benchmark::DoNotOptimize(screen.GetPixel(320, 175));
  }
}
BENCHMARK(BM_SmallFloodFill)->Unit(benchmark::kMicrosecond);

void BM_PageCopy(benchmark::State& state) {
  Screen screen;
  screen.SetGraphicsMode(1, 0);
  // Drawn on page 1 while page 0 is shown, so the copy has a source that differs from a fresh page
  // 0.
  screen.FilledBox(0, 0, 639, 349, 9);
  for (auto _ : state) {
    screen.CopyPage(1, 0);
    benchmark::DoNotOptimize(screen.GetPixelOnPage(0, 5, 5));
  }
}
BENCHMARK(BM_PageCopy)->Unit(benchmark::kMicrosecond);

void BM_RenderRgb(benchmark::State& state) {
  Screen screen;
  screen.SetGraphicsMode(0, 0);
  // Steps of 4 give 160 crossing lines, and x & 15 then takes just the values 0, 4, 8 and 12.
  for (int x = 0; x < kScreenWidth; x += 4) screen.Line(x, 0, 639 - x, 349, x & 15);
  std::vector<uint32_t> rgb(kScreenWidth * kScreenHeight);
  for (auto _ : state) {
    screen.RenderRgb(rgb.data());
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BM_RenderRgb)->Unit(benchmark::kMicrosecond);

void BM_RenderRgbText80(benchmark::State& state) {
  Screen screen;
  screen.SetTextMode(80);
  for (int row = 1; row <= 25; ++row) {
    screen.Locate(row, 1);
    // A different letter fills each row, from B on row 1 to Z on row 25.
    screen.Print(std::string(80, static_cast<char>('A' + row)));
  }
  std::vector<uint32_t> rgb(kScreenWidth * kScreenHeight);
  for (auto _ : state) {
    screen.RenderRgb(rgb.data(), true);
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BM_RenderRgbText80)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tob
