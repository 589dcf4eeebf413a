#include "hosts/shared/tone_synth.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tob::hosts {
namespace {

// Correction of a square wave's jump over one sample, which keeps the high tones the game
// uses (2000-2800 Hz beeps) from aliasing into harsh noise.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

constexpr double kRampSeconds = 0.002;

}  // namespace

ToneSynth::ToneSynth(int sample_rate, float level) : rate_(sample_rate), level_(level) {}

void ToneSynth::Add(const ToneEvent& tone) {
  std::lock_guard<std::mutex> lock(mutex_);
  ToneEvent moved = tone;
  moved.start = std::max(tone.start, played_until_);
  if (tone.sound_seconds <= 0 && tone.silent_seconds <= 0) {
    // A stop: what is sounding ends at once and nothing queued after it sounds.
    while (!tones_.empty() && tones_.back().start >= moved.start) tones_.pop_back();
    queued_end_ = moved.start;
  } else {
    moved.start = std::max(moved.start, queued_end_);
    queued_end_ = moved.start + tone.sound_seconds + tone.silent_seconds;
  }
  tones_.push_back(moved);
}

void ToneSynth::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  tones_.clear();
  queued_end_ = -1e300;
}

void ToneSynth::MoveTonesOutOfSkippedStretch(double t0) {
  // The device's clock jumped ahead of what was played (it fell behind and caught up): a tone
  // meant for the stretch it skipped was never heard, so it moves to the first moment now
  // played, keeping its length, and the ones after it follow, as a late tone does in Add. A
  // tone that had begun before the jump keeps its time.
  double next = t0;
  for (ToneEvent& tone : tones_) {
    if (tone.start < played_until_) continue;
    if (tone.start >= next) break;
    tone.start = next;
    next = tone.start + tone.sound_seconds + tone.silent_seconds;
  }
  queued_end_ = std::max(queued_end_, next);
}

bool ToneSynth::Quiet() {
  std::lock_guard<std::mutex> lock(mutex_);
  return tones_.empty() && gain_ <= 0.0f;
}

void ToneSynth::Render(float* out, int n, double t0) {
  std::lock_guard<std::mutex> lock(mutex_);
  const double step = 1.0 / rate_;
  if (t0 > played_until_) MoveTonesOutOfSkippedStretch(t0);
  // Silence, and nothing to start within this buffer: no need to go sample by sample.
  if (gain_ <= 0.0f && (tones_.empty() || tones_.front().start >= t0 + n * step)) {
    std::fill_n(out, n, 0.0f);
    played_until_ = t0 + n * step;
    return;
  }
  const float ramp = static_cast<float>(step / kRampSeconds);
  const double inf = std::numeric_limits<double>::infinity();
  // The buffer goes in runs over which the same tone sounds (or none): a run ends where a tone
  // starts, stops sounding, ends, or gives way to the next one.
  for (int i = 0; i < n;) {
    const double t = t0 + i * step;
    // Drop tones that are over; a newer tone also ends an older one still sounding, since the
    // speaker plays one tone at a time.
    while (!tones_.empty()) {
      const ToneEvent& f = tones_.front();
      bool over = t >= f.start + f.sound_seconds + f.silent_seconds;
      bool replaced = tones_.size() > 1 && t >= tones_[1].start;
      if (over || replaced) {
        tones_.pop_front();
      } else {
        break;
      }
    }
    bool sounding = false;
    double change = inf;  // the first time after t at which any of that can change
    if (!tones_.empty()) {
      const ToneEvent& f = tones_.front();
      const double sound_end = f.start + f.sound_seconds;
      if (t >= f.start && t < sound_end && f.hz > 0 && f.hz < rate_ / 2.0) {
        sounding = true;
        hz_ = f.hz;
      }
      for (double at : {f.start, sound_end, sound_end + f.silent_seconds,
                        tones_.size() > 1 ? tones_[1].start : inf}) {
        if (at > t) change = std::min(change, at);
      }
    }
    int end = n;
    if (change < inf) {
      // The first sample at or after the change, found with the same sums as above.
      const double guess = std::ceil((change - t0) / step);
      end = guess < n ? std::max(i + 1, static_cast<int>(guess)) : n;
      while (end > i + 1 && t0 + (end - 1) * step >= change) --end;
      while (end < n && t0 + end * step < change) ++end;
    }
    const double dt = hz_ * step;
    for (; i < end; ++i) {
      // Ramp the level instead of switching it, so tone edges do not click.
      if (sounding) {
        gain_ = std::min(1.0f, gain_ + ramp);
      } else {
        gain_ = std::max(0.0f, gain_ - ramp);
        if (gain_ <= 0.0f) {
          std::fill(out + i, out + end, 0.0f);
          i = end;
          break;
        }
      }
      phase_ += dt;
      if (phase_ >= 1.0) phase_ -= std::floor(phase_);
      double v = phase_ < 0.5 ? 1.0 : -1.0;
      v += PolyBlep(phase_, dt);
      v -= PolyBlep(phase_ < 0.5 ? phase_ + 0.5 : phase_ - 0.5, dt);
      out[i] = static_cast<float>(v) * level_ * gain_;
    }
  }
  played_until_ = t0 + n * step;
}

}  // namespace tob::hosts
