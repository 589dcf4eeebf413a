// What the window does to show a change: turn the shown page into colours, find what changed and
// scale it into the window's frame. A blinking cell is the change it shows most often; a whole new
// picture (a surprise window, a page copy) the largest.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "hosts/shared/dirty_boxes.h"
#include "hosts/shared/frame_presenter.h"
#include "hosts/shared/output_parts.h"
#include "hosts/shared/tone_synth.h"
#include "platform/published/overlay.h"
#include "platform/screen/screen.h"

namespace tob {
namespace {

// The window's side of an update, as the window backend does it, into a frame of w x h.
class WindowFrame {
 public:
  WindowFrame(int w, int h) : w_(w), h_(h), frame_(static_cast<std::size_t>(w) * h) {}
  void Update(Screen& screen) {
    presenter_.Update(screen, hosts::PictureExtras{}, frame_.data(), w_, w_, h_, false);
  }
  const uint32_t* pixels() const { return frame_.data(); }

 private:
  int w_, h_;
  std::vector<uint32_t> frame_;
  hosts::FramePresenter presenter_;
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

// A marker stepping from square to square with a symbol on every square, as the window on an X
// display shows it: the page changes where the marker was and is, the symbol that follows it
// moves, and only those boxes are drawn (band by band, as they go to the server) with the marks
// over them. With state.range(2) set, the whole picture instead, as a marks change cost before.
void BM_MarkStep(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const bool whole = state.range(2) != 0;
  Screen screen;
  DrawPages(screen);
  std::vector<OverlayMark> marks;
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 14; ++col) {
      marks.push_back({MarkShape::kSquare, 30 + col * 44, 30 + row * 38, 10, 0, 0x2040C0, {}});
    }
  }
  marks.push_back({MarkShape::kStar, 30, 30, 14, 0, 0xFF0000, {}});
  hosts::FramePresenter presenter;
  hosts::DirtyBoxes dirty;
  std::vector<uint32_t> band(256 * 1024);
  long long pixels = 0;
  presenter.Refresh(screen, hosts::PictureExtras{}, w, h, true);
  int step = 0;
  for (auto _ : state) {
    std::vector<OverlayMark> shown = marks;
    const int from = step % 14, to = (step + 1) % 14;
    ++step;
    screen.FilledBox(20 + from * 44, 20, 40 + from * 44, 40, from & 15);
    screen.FilledBox(20 + to * 44, 20, 40 + to * 44, 40, 15);
    marks.back().x = 30 + to * 44;
    const hosts::Region wrote = presenter.Refresh(screen, hosts::PictureExtras{}, w, h, whole);
    dirty.Clear(w, h);
    dirty.Add(wrote);
    hosts::AddChangedMarks(shown, marks, presenter.picture(), dirty);
    for (const hosts::Region& box : dirty.boxes()) {
      hosts::ComposeInBands(presenter, marks, box, band.data(), band.size(),
                            [&](const hosts::Region&) { benchmark::DoNotOptimize(band.data()); });
    }
    pixels += dirty.Area();
  }
  state.counters["pixels"] =
      benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MarkStep)
    ->Args({1024, 768, 0})
    ->Args({1920, 1080, 0})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMicrosecond);

// The sound of the title music, one buffer of the window's audio device at a time: notes of a
// phrase back to back, as the speaker queues them.
void BM_ToneSynthMusicBuffer(benchmark::State& state) {
  constexpr int kRate = 48000, kBuffer = 3072;  // as the window asks for
  std::vector<float> out(kBuffer);
  hosts::ToneSynth synth(kRate);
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
