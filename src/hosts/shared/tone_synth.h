#pragma once
// The PC speaker as sound: the speaker's scheduled tones rendered as a band-limited square wave,
// with short ramps at every tone edge so that starts and stops do not click. Tones are added
// from the program's thread and rendered from the audio thread.
//
// The program can be late: a tone meant to follow the one before may arrive with a start that
// the audio has already played past. Such a tone moves to the first moment not yet played,
// keeping its length, and the tones after it move along, so no click of the speaker is lost.
#include <deque>
#include <mutex>

#include "platform/sound/speaker.h"

namespace tob::hosts {

class ToneSynth {
 public:
  explicit ToneSynth(int sample_rate, float level = 0.2f);

  void Add(const ToneEvent& tone);
  void Clear();
  // Fills out[0..n) with the sound from machine time t0 on, one sample every 1/rate seconds.
  void Render(float* out, int n, double t0);
  // Nothing sounds and nothing is waiting to: the audio device may rest.
  bool Quiet();

  int sample_rate() const { return rate_; }

 private:
  void MoveTonesOutOfSkippedStretch(double t0);

  std::mutex mutex_;
  std::deque<ToneEvent> tones_;
  int rate_;
  float level_;
  double phase_ = 0;
  float gain_ = 0;
  double hz_ = 0;
  double played_until_ = -1e300;  // machine time of the next sample to render
  double queued_end_ = -1e300;    // where the last tone added ends, as moved
};

}  // namespace tob::hosts
