#include "platform/machine.h"

#include <cmath>
#include <ctime>
#include <limits>

#include "platform/record/byte_record.h"

namespace tob {

namespace {

// The host's local time of day and date, for a machine started without a fixed clock.
void LocalStart(double& seconds, Date& date) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  date = Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Clears a flag when the handler leaves, also by an exception (the game may end inside it).
class Reentry {
 public:
  explicit Reentry(bool& flag) : flag_(flag) { flag_ = true; }
  ~Reentry() { flag_ = false; }
  Reentry(const Reentry&) = delete;
  Reentry& operator=(const Reentry&) = delete;

 private:
  bool& flag_;
};

}  // namespace

Machine::Machine(Host& host, const MachineOptions& options)
    : host_(host),
      clock_([&host] { return host.Now(); }),
      screen_(&trace_),
      // The speaker holds the program until its queue has moved on, which it may at any tick.
      speaker_([&host] { return host.Now(); },
               [this] {
                 clock_.DueAtNextTick();
                 Idle();
               },
               &trace_),
      files_(options.folder, &trace_),
      command_line_(options.command_line) {
  trace_.SetClock([&host] { return host.Now(); });
  for (const auto& [name, folder] : options.elsewhere) files_.KeepElsewhere(name, folder);
  speaker_.SetListener([&host](const ToneEvent& tone) { host.OnTone(tone); });
  double start = options.start_time_of_day;
  Date date = options.start_date;
  if (!(start >= 0)) {
    LocalStart(start, date);
  } else {
    start = std::fmod(start, 86400.0);
  }
  clock_.SetStart(start, date);
  screen_.SetDisplayCaps(options.has_graphics_mode, options.has_palette_registers);
  mouse_.Configure(options.mouse_vector, options.mouse_buttons);
}

void Machine::Await(Awaiting awaiting) {
  if (awaiting == Awaiting{}) {
    awaiting_ended_ = !(awaiting_ == Awaiting{});
    return;
  }
  const bool ended = awaiting_ended_;
  awaiting_ended_ = false;
  if (awaiting == awaiting_ && !ended) return;  // a waiting point may say it again at every pass
  awaiting_ = std::move(awaiting);
  ++awaiting_generation_;
  if (trace_.enabled()) trace_.Line(AwaitingLine(awaiting_));
}

void Machine::SettleAwaiting() {
  if (!awaiting_ended_) return;
  awaiting_ended_ = false;
  awaiting_ = {};
  ++awaiting_generation_;
  if (trace_.enabled()) trace_.Line(AwaitingLine(awaiting_));
}

void Machine::Idle() {
  SettleAwaiting();
  host_.Idle(*this);
  clock_.StartPass();
  periodic_served_ = false;
}

void Machine::SetPeriodicHandler(double period_seconds, std::function<void()> handler) {
  period_ = period_seconds;
  handler_ = std::move(handler);
  next_due_ = host_.Now() + period_;
}

void Machine::EnablePeriodic(bool enabled) {
  periodic_enabled_ = enabled;
  if (enabled) next_due_ = host_.Now() + period_;
}

double Machine::periodic_due() const {
  if (!periodic_enabled_ || !handler_ || !(period_ > 0))
    return std::numeric_limits<double>::infinity();
  return next_due_;
}

void Machine::ServePeriodic() {
  host_.StayResponsive();
  periodic_served_ = true;
  if (!periodic_enabled_ || in_handler_ || !handler_ || !(period_ > 0)) return;
  const double now = host_.Now();
  if (now < next_due_) return;
  next_due_ = now + period_;
  Reentry guard(in_handler_);
  handler_();
}

// --- A kept game ---------------------------------------------------------------------------------

void Machine::SaveState(RecordWriter& out) const {
  out.F64(host_.Now());
  out.U64(random_.state());
  out.Bool(periodic_enabled_);
  out.F64(period_);
  out.F64(next_due_ - host_.Now());
  screen_.Save(out);
  speaker_.Save(out);
  mouse_.Save(out);
  out.U8(static_cast<uint8_t>(awaiting_.kind));
  out.U32(static_cast<uint32_t>(awaiting_.keys.size()));
  for (const AwaitedKey& key : awaiting_.keys) {
    out.Text(key.key);
    out.Text(key.label);
  }
  out.Text(awaiting_.default_key);
  out.U32(static_cast<uint32_t>(awaiting_.words.size()));
  for (const std::string& line : awaiting_.words) out.Text(line);
  out.Text(awaiting_.note);
}

void Machine::RestoreState(RecordReader& in) {
  const double saved_now = in.F64();
  if (saved_now < 0 || saved_now > 1e9) throw RecordError("the record's time is out of range");
  const uint64_t random = in.U64();
  const bool periodic = in.Bool();
  const double period = in.F64();
  if (!(period > 0) || period > 3600) throw RecordError("the periodic event's period is wrong");
  const double due = in.RelativeTime();
  // The host's clock goes on from the moment the record was written where it can (a virtual
  // clock), so that everything timed after it happens as it did.
  host_.ContinueClockFrom(saved_now);
  screen_.Restore(in);
  speaker_.Restore(in);
  mouse_.Restore(in);
  Awaiting awaiting;
  const uint8_t kind = in.U8();
  if (kind >= kWaitKindCount) throw RecordError("no such waiting point");
  awaiting.kind = static_cast<WaitKind>(kind);
  constexpr uint32_t kMostLines = 64;
  constexpr std::size_t kLongestText = 256;
  const uint32_t keys = in.U32();
  if (keys > kMostLines) throw RecordError("a waiting point has too many keys");
  for (uint32_t i = 0; i < keys; ++i) {
    AwaitedKey key;
    key.key = in.Text(2);
    key.label = in.Text(kLongestText);
    awaiting.keys.push_back(std::move(key));
  }
  awaiting.default_key = in.Text(2);
  const uint32_t lines = in.U32();
  if (lines > kMostLines) throw RecordError("a waiting point has too many lines");
  for (uint32_t i = 0; i < lines; ++i) awaiting.words.push_back(in.Text(kLongestText));
  awaiting.note = in.Text(kLongestText);
  // Said before, so not traced again: the game goes on as if it had never stopped.
  awaiting_ = std::move(awaiting);
  // A record is made between waiting points (a kept game at the start of a turn): one it holds
  // is a point the game was done with, whose end is still to be said at the next pass.
  awaiting_ended_ = !(awaiting_ == Awaiting{});
  ++awaiting_generation_;
  random_.set_state(random);
  periodic_enabled_ = periodic;
  period_ = period;
  next_due_ = host_.Now() + due;
}

}  // namespace tob
