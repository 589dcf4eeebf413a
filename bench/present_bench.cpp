// What the window does to show a change: turn the shown page into colours, find what changed and
// scale it into the window's frame. A blinking cell is the change it shows most often; a whole new
// picture (a surprise window, a page copy) the largest.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/present/frame_presenter.h"
#include "platform/present/tone_synth.h"
#include "platform/screen.h"

namespace tob {
namespace {

// The window's side of an update, as the window backend does it, into a frame of w x h.
class WindowFrame {
 public:
  WindowFrame(int w, int h) : w_(w), h_(h), frame_(static_cast<std::size_t>(w) * h) {}
  void Update(Screen& screen) {
    presenter_.Update(screen, present::PictureExtras{}, frame_.data(), w_, w_, h_, false);
  }
  const uint32_t* pixels() const { return frame_.data(); }

 private:
  int w_, h_;
  std::vector<uint32_t> frame_;
  present::FramePresenter presenter_;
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

// The sound of the title music, one buffer of the window's audio device at a time: notes of a
// phrase back to back, as the speaker queues them.
void BM_ToneSynthMusicBuffer(benchmark::State& state) {
  constexpr int kRate = 48000, kBuffer = 3072;  // as the window asks for
  std::vector<float> out(kBuffer);
  present::ToneSynth synth(kRate);
  double t = 0, queued = 0;
  int note = 0;
  for (auto _ : state) {
    while (queued < t + 1.0) {  // keep a second of notes ahead
      synth.Add(ToneEvent{queued, 262.0 * (1 + (note++ % 7) / 7.0), 0.164, 0.023});
      queued += 0.187;
    }
    synth.Render(out.data(), kBuffer, t);
    t += static_cast<double>(kBuffer) / kRate;
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ToneSynthMusicBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tob
