#pragma once
// The PC speaker: one queue of tones fed by SOUND-style tones and music macro strings (the
// language is summed up in docs/headless.md). Foreground mode (the default) holds the program
// until a tone has sounded; background mode queues up to 32 notes and lets the program run on.
// The speaker keeps this timing itself, whether or not the host can make the sound audible.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sound/mml.h"

namespace tob {

class RecordReader;
class RecordWriter;
class Trace;

inline constexpr double kSilentHz = 32000.0;  // at and above: a rest

// One scheduled tone: sounding from start for sound_seconds, then silent for silent_seconds.
// hz is 0 for a rest. start is on the machine's monotonic clock.
struct ToneEvent {
  double start = 0;
  double hz = 0;
  double sound_seconds = 0;
  double silent_seconds = 0;
};

class Speaker {
 public:
  // now: the machine's monotonic seconds; idle: called while the speaker holds the program.
  Speaker(std::function<double()> now, std::function<void()> idle, Trace* trace = nullptr);

  // The audio backend listens to every tone as it is scheduled.
  void SetListener(std::function<void(const ToneEvent&)> listener) {
    listener_ = std::move(listener);
  }

  // A tone of hz for ticks of 1/18.2 s; 32000 Hz and above is silent; 0 ticks stops the tone
  // that is sounding and empties the queue.
  void Sound(double hz, double ticks);
  // A music macro string.
  void Play(std::string_view text);

  bool background() const { return state_.background; }
  const MmlState& state() const { return state_; }
  // Monotonic time at which everything queued has sounded.
  double QueueEnd() const { return queue_end_; }
  // Notes and tones queued that have not started yet.
  int Pending() const;

  // A kept game: the music state and the queue, its times counted from the machine's time now
  // (so that a game resumed on another clock goes on where it was). Restore changes nothing
  // when the record is refused (RecordError).
  void Save(RecordWriter& out) const;
  void Restore(RecordReader& in);

 private:
  // Queues one tone (in background mode once the buffer has room); traced_hz and traced_ticks
  // are what the trace line reports. False when the tone cannot be played.
  bool Schedule(const MmlItem& item, double traced_hz, double traced_ticks, bool background);
  double Now() const { return now_(); }

  std::function<double()> now_;
  std::function<void()> idle_;
  Trace* trace_;
  std::function<void(const ToneEvent&)> listener_;
  MmlState state_;
  double queue_end_ = 0;
  std::deque<double> starts_;  // start times of queued items, to count those not yet started
};

}  // namespace tob
