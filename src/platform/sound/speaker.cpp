// The speaker keeps its own schedule: every tone gets a start time on the machine's clock, one
// after the other, whether or not a host makes it audible. Waiting happens only here, through
// the idle callback, so a headless run waits in virtual time.
#include "platform/sound/speaker.h"

#include <algorithm>
#include <cmath>

#include "platform/clock/clock.h"
#include "platform/record/byte_record.h"
#include "platform/trace/trace.h"

namespace tob {

namespace {

constexpr int kBackgroundCapacity = 32;
// The longest tone the PC accepted; it also keeps a wild value from holding the program for ever.
constexpr double kMaxTicks = 65535.0;

}  // namespace

Speaker::Speaker(std::function<double()> now, std::function<void()> idle, Trace* trace)
    : now_(std::move(now)), idle_(std::move(idle)), trace_(trace) {}

int Speaker::Pending() const {
  const double now = Now();
  return static_cast<int>(
      std::count_if(starts_.begin(), starts_.end(), [now](double s) { return s > now; }));
}

void Speaker::Sound(double hz, double ticks) {
  if (!std::isfinite(hz) || !std::isfinite(ticks) || ticks < 0) return;
  if (ticks == 0) {
    // Stops what is sounding and forgets what was queued.
    const double now = Now();
    queue_end_ = now;
    starts_.clear();
    if (trace_) trace_->Tone(now, hz, 0);
    if (listener_) listener_(ToneEvent{now, 0, 0, 0});
    return;
  }
  ticks = std::min(ticks, kMaxTicks);
  MmlItem item;
  item.hz = (hz >= kSilentHz || hz <= 0) ? 0 : hz;
  item.sound_seconds = ticks / kTicksPerSecond;
  if (Schedule(item, hz, ticks, state_.background) && !state_.background) {
    while (idle_ && Now() < queue_end_) idle_();
  }
}

void Speaker::Play(std::string_view text) {
  if (trace_) trace_->Music(text);
  std::vector<MmlItem> items;
  // The parser leaves state_ as the whole string leaves it; each note is played in the mode in
  // force where it stands ("MF C MB D" holds the program for C only).
  bool background = state_.background;
  ParseMml(text, state_, items);
  // A string's notes go into the queue back to back, so they follow each other without gaps
  // however late the program gets to run; the program is held once, until the last foreground
  // note of the string has sounded.
  double hold_until = -1;
  for (const MmlItem& item : items) {
    if (item.kind != MmlItem::kTone) {
      background = item.kind == MmlItem::kModeBackground;
      continue;
    }
    if (Schedule(item, item.hz, (item.sound_seconds + item.silent_seconds) * kTicksPerSecond,
                 background) &&
        !background) {
      hold_until = queue_end_;
    }
  }
  while (idle_ && Now() < hold_until) idle_();
}

bool Speaker::Schedule(const MmlItem& item, double traced_hz, double traced_ticks,
                       bool background) {
  if (!std::isfinite(item.sound_seconds + item.silent_seconds)) return false;
  if (background) {
    // A full buffer holds the program until its oldest note has started.
    while (idle_ && Pending() >= kBackgroundCapacity) idle_();
  }
  const double now = Now();
  while (!starts_.empty() && starts_.front() <= now) starts_.pop_front();
  // A tone issued within a tick of the last one's end follows it seamlessly: the program was
  // waiting for that end and could only notice it at the next tick. Later, the speaker had gone
  // quiet and the tone starts now.
  const double start = now - queue_end_ > 1.0 / kTicksPerSecond ? now : queue_end_;
  queue_end_ = start + item.sound_seconds + item.silent_seconds;
  starts_.push_back(start);
  if (trace_) trace_->Tone(start, traced_hz, traced_ticks);
  if (listener_) listener_(ToneEvent{start, item.hz, item.sound_seconds, item.silent_seconds});
  return true;
}

// --- A kept game ---------------------------------------------------------------------------------

void Speaker::Save(RecordWriter& out) const {
  const double now = Now();
  out.U8(static_cast<uint8_t>(state_.octave));
  out.U8(static_cast<uint8_t>(state_.length));
  out.U8(static_cast<uint8_t>(state_.tempo));
  out.U8(static_cast<uint8_t>(state_.articulation));
  out.Bool(state_.background);
  out.F64(queue_end_ - now);
  out.U32(static_cast<uint32_t>(starts_.size()));
  for (double start : starts_) out.F64(start - now);
}

void Speaker::Restore(RecordReader& in) {
  MmlState state;
  state.octave = in.U8();
  state.length = in.U8();
  state.tempo = in.U8();
  const uint8_t articulation = in.U8();
  state.background = in.Bool();
  if (state.octave > 6 || state.length < 1 || state.length > 64 || state.tempo < 32 ||
      articulation > MmlState::kStaccato) {
    throw RecordError("the music state is out of range");
  }
  state.articulation = static_cast<MmlState::Articulation>(articulation);
  const double now = Now();
  const double queue_end = now + in.RelativeTime();
  // What was queued and had not started (the background buffer's 32 and one sounding), and
  // some that had started and were not yet forgotten.
  const uint32_t count = in.U32();
  if (count > 4096) throw RecordError("the speaker's queue is longer than it can be");
  std::deque<double> starts;
  for (uint32_t i = 0; i < count; ++i) starts.push_back(now + in.RelativeTime());
  state_ = state;
  queue_end_ = queue_end;
  starts_ = std::move(starts);
}

}  // namespace tob
