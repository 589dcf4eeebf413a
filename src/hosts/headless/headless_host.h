#pragma once
// The headless host: a virtual clock that moves one BIOS tick per Machine::Idle(), no window and
// no sound; what a player's host would say aloud is written into the trace as "say" lines. Tests
// build a machine on it in one line (HeadlessMachine); the script runner drives the program through
// its idle hook. It keeps the host shell every player's host has, so that the shell's rules
// (pause, cards, questions, the host keys, the button latch) are tested here once for all hosts,
// with input given as a player's host would give it.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/shared/host_shell.h"
#include "platform/machine.h"

namespace tob::headless {

class HeadlessHost : public Host, private hosts::ShellAdapter {
 public:
  HeadlessHost();

  double Now() override { return shell_.Now(); }
  void Idle(Machine& machine) override { shell_.Idle(machine); }
  void OnTone(const ToneEvent& tone) override { shell_.OnTone(tone); }
  // The virtual clock moves on to the tick the kept game was written at (never back), so a
  // resumed game's trace carries the same times as the game never stopped.
  void ContinueClockFrom(double seconds) override;

  // Runs at the start of every Idle(), before the tick passes: the script runner feeds input
  // and checks its expectations here. It may throw ProgramExit.
  void SetIdleHook(std::function<void(Machine&)> hook) { hook_ = std::move(hook); }
  // Hears every tone the speaker schedules (a room sends them to its guests).
  void SetToneHook(std::function<void(const ToneEvent&)> hook) { tone_hook_ = std::move(hook); }

  uint64_t ticks() const { return ticks_; }
  // Lets virtual time pass without idling (for tests that need time to move on by itself).
  void Advance(uint64_t ticks) { ticks_ += ticks; }
  const std::vector<ToneEvent>& tones() const { return tones_; }
  // Tones are kept for tests to look at; a long run that does not look keeps none.
  void set_keep_tones(bool keep) { keep_tones_ = keep; }

  // Input as a player's host hands it to its shell (a key, a click, closing the window), taken
  // at the next Idle, or one at a time while a card holds the game.
  void Give(std::function<void(hosts::HostShell&)> input) { input_.push_back(std::move(input)); }
  // The mouse buttons held from now on (bit 0 left, bit 1 right). From the first call on, the
  // shell gives the game the buttons (the script runner sets them itself otherwise).
  void HoldButtons(uint16_t down);
  // Runs while a card holds the game and no input is left to give: a test looks at the card
  // and gives the next input. A card left without input is an error, never a hang.
  void SetHeldHook(std::function<void(Machine&)> hook) { held_hook_ = std::move(hook); }
  hosts::HostShell& shell() { return shell_; }

 private:
  double Seconds() override;
  void Poll(Machine& machine) override;
  void WaitForInput(Machine& machine, int ms) override;
  void Wait(Machine& machine, double seconds, bool want_frame) override;
  void PlayTone(const ToneEvent& tone) override;
  bool PlansSpeech(Machine& machine) override { return machine.trace().enabled(); }
  void Say(Machine& machine, const std::vector<std::string>& words) override;
  std::optional<uint16_t> ButtonsHeld() override;

  uint64_t ticks_ = 0;
  std::function<void(Machine&)> hook_;
  std::function<void(Machine&)> held_hook_;
  std::deque<std::function<void(hosts::HostShell&)>> input_;
  bool drives_buttons_ = false;
  uint16_t buttons_down_ = 0;
  std::function<void(const ToneEvent&)> tone_hook_;
  std::vector<ToneEvent> tones_;
  bool keep_tones_ = true;
  hosts::HostShell shell_;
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
