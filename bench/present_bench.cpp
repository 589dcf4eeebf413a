// What the window does to show a change: turn the shown page into colours, find what changed and
// scale it into the window's frame. A blinking cell is the change it shows most often; a whole new
// picture (a surprise window, a page copy) the largest.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/present/letterbox.h"
#include "platform/present/sharp_scaler.h"
#include "platform/screen.h"

namespace tob {
namespace {

// The window's side of an update, as the window backend does it, into a frame of w x h.
class WindowFrame {
 public:
  WindowFrame(int w, int h) : w_(w), h_(h), frame_(static_cast<std::size_t>(w) * h) {
    picture_ = present::LetterboxRect(w, h);
    scaler_.Configure(picture_.w, picture_.h);
  }
  void Update(const Screen& screen) {
    screen.RenderRgb(rgb_.data());
    const present::Region src = present::ChangedRegion(shown_.data(), rgb_.data());
    if (!src.empty()) {
      uint32_t* picture = frame_.data() + static_cast<std::size_t>(picture_.y) * w_ + picture_.x;
      scaler_.Draw(rgb_.data(), picture, w_, scaler_.OutputRegion(src));
    }
    shown_.swap(rgb_);
  }
  const uint32_t* pixels() const { return frame_.data(); }

 private:
  int w_, h_;
  std::vector<uint32_t> frame_;
  present::Rect picture_;
  present::SharpScaler scaler_;
  std::vector<uint32_t> rgb_ = std::vector<uint32_t>(kScreenWidth * kScreenHeight);
  std::vector<uint32_t> shown_ = std::vector<uint32_t>(kScreenWidth * kScreenHeight, 1);
};

// A busy picture on both pages, different on each.
void DrawPages(Screen& screen) {
  for (int page = 0; page < kPageCount; ++page) {
    screen.SetGraphicsMode(page, 0);
    for (int x = 0; x < kScreenWidth; x += 3) screen.Line(x, 0, 639 - x, 349, (x + page) & 15);
  }
  screen.SetGraphicsMode(0, 0);
}

// The soft cursor of the setup questions: one cell of row 24 between "_" and " ".
void BM_BlinkingCellUpdate(benchmark::State& state) {
  Screen screen;
  DrawPages(screen);
  WindowFrame frame(1920, 1080);
  frame.Update(screen);
  bool on = false;
  for (auto _ : state) {
    screen.Locate(24, 40);
    screen.Print(on ? "_" : " ");
    on = !on;
    frame.Update(screen);
    benchmark::DoNotOptimize(frame.pixels());
  }
}
BENCHMARK(BM_BlinkingCellUpdate)->Unit(benchmark::kMicrosecond);

// Every pixel changes: the shown page switches between two different pictures.
void BM_FullFrameUpdate(benchmark::State& state) {
  Screen screen;
  DrawPages(screen);
  WindowFrame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  int shown = 0;
  for (auto _ : state) {
    shown ^= 1;
    screen.SetGraphicsMode(0, shown);
    frame.Update(screen);
    benchmark::DoNotOptimize(frame.pixels());
  }
}
BENCHMARK(BM_FullFrameUpdate)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tob
