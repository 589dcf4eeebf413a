#include "platform/machine.h"

#include <cmath>
#include <ctime>
#include <limits>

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
  if (awaiting == awaiting_) return;  // a waiting point may say it again at every pass
  awaiting_ = std::move(awaiting);
  ++awaiting_generation_;
  if (trace_.enabled()) trace_.Line(AwaitingLine(awaiting_));
}

void Machine::Idle() {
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

}  // namespace tob
