#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <cmath>

namespace tob::headless {

double HeadlessHost::Now() {
  // Whole ticks counted as an integer, so the clock never drifts however long a run lasts.
  return static_cast<double>(ticks_) / kTicksPerSecond;
}

void HeadlessHost::Idle(Machine& machine) {
  if (machine.trace().enabled()) {
    for (const std::string& words : speech_.Update(machine, Now())) {
      machine.trace().Line("say " + Trace::Quote(words));
    }
  }
  if (hook_) hook_(machine);
  ++ticks_;
}

void HeadlessHost::OnTone(const ToneEvent& tone) {
  // Kept for tests; a stop (no duration) is recorded too, so they can see it.
  if (keep_tones_) tones_.push_back(tone);
}

void HeadlessHost::ContinueClockFrom(double seconds) {
  if (!(seconds > 0) || seconds > 1e12) return;
  const auto ticks = static_cast<uint64_t>(std::llround(seconds * kTicksPerSecond));
  ticks_ = std::max(ticks_, ticks);
}

MachineOptions HeadlessOptions() {
  MachineOptions options;
  options.start_time_of_day = 10 * 3600;
  options.start_date = Date{1990, 6, 15};
  return options;
}

HeadlessMachine::HeadlessMachine(const MachineOptions& options) : machine(host, options) {
  machine.trace().SetSink([this](const std::string& line) { trace_lines.push_back(line); });
}

bool HeadlessMachine::TraceContains(std::string_view text) const {
  for (const std::string& line : trace_lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

void HeadlessMachine::Pass(double seconds) {
  const double end = host.Now() + seconds;
  while (host.Now() < end) machine.Idle();
}

}  // namespace tob::headless
