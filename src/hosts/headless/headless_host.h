#pragma once
// The headless host: a virtual clock that moves one BIOS tick per Machine::Idle(), no window and
// no sound; what a player's host would say aloud is written into the trace as "say" lines. Tests
// build a machine on it in one line (HeadlessMachine); the script runner drives the program through
// its idle hook.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/shared/spoken_words.h"
#include "platform/machine.h"

namespace tob::headless {

class HeadlessHost : public Host {
 public:
  double Now() override;
  void Idle(Machine& machine) override;
  void OnTone(const ToneEvent& tone) override;
  // The virtual clock moves on to the tick the kept game was written at (never back), so a
  // resumed game's trace carries the same times as the game never stopped.
  void ContinueClockFrom(double seconds) override;

  // Runs at the start of every Idle(), before the tick passes: the script runner feeds input
  // and checks its expectations here. It may throw ProgramExit.
  void SetIdleHook(std::function<void(Machine&)> hook) { hook_ = std::move(hook); }

  uint64_t ticks() const { return ticks_; }
  // Lets virtual time pass without idling (for tests that need time to move on by itself).
  void Advance(uint64_t ticks) { ticks_ += ticks; }
  const std::vector<ToneEvent>& tones() const { return tones_; }
  // Tones are kept for tests to look at; a long run that does not look keeps none.
  void set_keep_tones(bool keep) { keep_tones_ = keep; }

 private:
  uint64_t ticks_ = 0;
  std::function<void(Machine&)> hook_;
  hosts::SpeechPlanner speech_;
  std::vector<ToneEvent> tones_;
  bool keep_tones_ = true;
};

// The fixed start of every headless run unless told otherwise: 10:00:00 on 1990-06-15.
MachineOptions HeadlessOptions();

// A machine on a headless host whose trace lines are kept in memory.
struct HeadlessMachine {
  explicit HeadlessMachine(const MachineOptions& options = HeadlessOptions());
  HeadlessMachine(const HeadlessMachine&) = delete;
  HeadlessMachine& operator=(const HeadlessMachine&) = delete;

  // True when some trace line so far contains text.
  bool TraceContains(std::string_view text) const;
  // Idles until the virtual clock has moved on by seconds (rounded up to whole ticks).
  void Pass(double seconds);

  HeadlessHost host;
  std::vector<std::string> trace_lines;
  Machine machine;
};

}  // namespace tob::headless
