/*
 * Runs the host shell without sleeping: each Wait calls the idle hook and counts one tick,
 * whatever time was asked for. Inputs are queued functions applied to the shell; Poll empties the
 * queue, while WaitForInput takes one per call. HeadlessMachine joins this host to a machine and
 * collects its trace.
 */
#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tob::headless {

// shell_ is the last member, so the tick count and queues exist before it receives *this.
HeadlessHost::HeadlessHost() : shell_(*this, hosts::ShellOptions{.real_time = false}) {}

double HeadlessHost::Seconds() {
  // Whole ticks counted as an integer, so the clock never drifts however long a run lasts.
  return static_cast<double>(ticks_) / kTicksPerSecond;
}

void HeadlessHost::Poll(Machine&) {
  while (!input_.empty()) {
    // Taken off the queue before it runs, so an input may Give another, which this same loop then
    // handles.
    auto input = std::move(input_.front());
    input_.pop_front();
    input(shell_);
  }
}

void HeadlessHost::WaitForInput(Machine& machine, int) {
  // The hook is called only on an empty queue and may refill it; no tick passes here.
  if (input_.empty() && held_hook_) held_hook_(machine);
  if (input_.empty()) {
    throw std::runtime_error("a card holds the game and no input is left to put it away");
  }
  auto input = std::move(input_.front());
  input_.pop_front();
  input(shell_);
}

void HeadlessHost::Wait(Machine& machine, double, bool) {
  // The hook sees the time before this tick; if it throws, the tick is not counted.
  if (hook_) hook_(machine);
  ++ticks_;
}

void HeadlessHost::PlayTone(const ToneEvent& tone) {
  // Kept for tests; a stop (no duration) is recorded too, so they can see it.
  if (keep_tones_) tones_.push_back(tone);
  if (tone_hook_) tone_hook_(tone);
}

void HeadlessHost::Say(Machine& machine, const std::vector<std::string>& words) {
  for (const std::string& said : words) machine.trace().Line("say " + Trace::Quote(said));
}

void HeadlessHost::HoldButtons(uint16_t down) {
  drives_buttons_ = true;
  buttons_down_ = down;
}

std::optional<uint16_t> HeadlessHost::ButtonsHeld() {
  // No value means the shell does not drive the buttons; 0 means it does and none is down.
  if (!drives_buttons_) return std::nullopt;
  return buttons_down_;
}

void HeadlessHost::ContinueClockFrom(double seconds) {
  // Written this way round, the test also turns away NaN; the upper limit keeps llround in range.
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

// machine is declared after host and trace_lines, so it is destroyed before the two it uses.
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
