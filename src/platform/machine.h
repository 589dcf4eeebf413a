#pragma once
// The PC the game runs on. The game and its libraries talk only to this object; a Host (the
// SDL2 window of hosts/sdl, the browser page of hosts/web, the headless runner of
// hosts/headless, or a test's own) supplies time, input, picture and sound.
//
// The game owns the loop: there is no event loop elsewhere. The one rule for every layer above:
// a loop that waits for the clock, a key or a click calls machine.Idle() once per pass, and the
// host does its work there. The window and the page sleep until something can change (input,
// the next tick, the end of a sound) and take the events that came; the headless host advances
// its virtual clock by one tick and feeds its script, so waiting costs no real time.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/clock/clock.h"
#include "platform/errors.h"
#include "platform/files/files.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse_driver.h"
#include "platform/published/awaiting.h"
#include "platform/published/host_choices.h"
#include "platform/published/overlay.h"
#include "platform/random.h"
#include "platform/screen/screen.h"
#include "platform/sound/speaker.h"
#include "platform/trace/trace.h"

namespace tob {

class Machine;
class RecordReader;
class RecordWriter;

class Host {
 public:
  virtual ~Host() = default;
  // Seconds since the machine started: real time for the window, virtual time headless.
  virtual double Now() = 0;
  // Called by Machine::Idle(): take input into the machine, present the picture if it changed,
  // then wait a little (window) or let one clock tick pass (headless). May throw ProgramExit.
  virtual void Idle(Machine& machine) = 0;
  // A tone has been scheduled on the speaker.
  virtual void OnTone(const ToneEvent&) {}
  // Called between pieces of long work that never idles (a drawing's records): a window answers
  // a close request here (throwing ProgramExit), without the clock or the game seeing anything.
  virtual void StayResponsive() {}
  // A kept game written at host time `seconds` goes on now. A virtual clock may move on to that
  // moment, so that the game's timing after it repeats exactly; a real clock goes on as it is.
  virtual void ContinueClockFrom(double /*seconds*/) {}
};

struct MachineOptions {
  std::string command_line;            // the text after the program name
  std::filesystem::path folder = ".";  // where the data files are
  // Files kept in another folder than the data files, by name (see Files::KeepElsewhere).
  std::map<std::string, std::filesystem::path> elsewhere;
  double start_time_of_day = -1;  // seconds since midnight; below 0: the host's local time
  Date start_date{};              // used when start_time_of_day >= 0
  bool has_graphics_mode = true;
  bool has_palette_registers = true;
  MouseVector mouse_vector = MouseVector::kDriver;
  uint16_t mouse_buttons = 2;
};

class Machine {
 public:
  Machine(Host& host, const MachineOptions& options);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Screen& screen() { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  Speaker& speaker() { return speaker_; }
  Clock& clock() { return clock_; }
  MouseDriver& mouse() { return mouse_; }
  Files& files() { return files_; }
  Random& random() { return random_; }
  Trace& trace() { return trace_; }
  // Drawn by the hosts over the picture, never into the page (see overlay.h).
  Overlay& overlay() { return overlay_; }
  const Overlay& overlay() const { return overlay_; }
  // What the game waits for now (see awaiting.h), for the hosts' buttons and speech. The game
  // says it at each waiting point and again when it is done waiting (kind kNothing); a change
  // is traced as one "await ..." line. The game's rules never read it.
  // That it waits for nothing is published at its next pass, and only when no other waiting
  // point came first: a game going from one question straight to the next, or ended while it
  // waits (a kill, a closed window), never says in between that it waits for nothing. A point
  // said again after its end (the same question asked anew) counts as a new one.
  void Await(Awaiting awaiting);
  const Awaiting& awaiting() const { return awaiting_; }
  // Changes whenever the description does.
  uint64_t awaiting_generation() const { return awaiting_generation_; }
  // What the player chose in the host that the game honours (see host_choices.h).
  HostChoices& host_choices() { return host_choices_; }
  const HostChoices& host_choices() const { return host_choices_; }
  Host& host() { return host_; }
  const std::string& command_line() const { return command_line_; }
  // Why the program ended with a failure, in words for the person who started it: the game
  // shows its error on the screen, which is gone once the program has ended.
  void SetExitReason(std::string reason) { exit_reason_ = std::move(reason); }
  const std::string& exit_reason() const { return exit_reason_; }

  // See the rule at the top of this file.
  void Idle();

  // The periodic event (the game's music every 5 seconds). The handler runs only from
  // ServePeriodic(), which the game and the drawing and font libraries call between their
  // steps; the utility and mouse libraries never call it, so their waits hold it back.
  void SetPeriodicHandler(double period_seconds, std::function<void()> handler);
  void EnablePeriodic(bool enabled);  // enabling starts the period anew
  bool periodic_enabled() const { return periodic_enabled_; }
  // When the periodic event is next due (host time); infinity while it is off.
  double periodic_due() const;
  void ServePeriodic();
  // Whether the program has served the periodic event since its last idle pass: a wait that
  // does not serve it holds the event back, and nothing wakes it for the event.
  bool periodic_served() const { return periodic_served_; }

  // A kept game: the screen, the speaker, the mouse driver, the random
  // numbers and the periodic event's timing, times counted from now. Not the keyboard (keys
  // typed before a game was kept are not for the game resumed) nor the host's settings.
  // RestoreState throws RecordError for a record it refuses; check a record on a machine of
  // its own first, since parts already read stay restored.
  void SaveState(RecordWriter& out) const;
  void RestoreState(RecordReader& in);

 private:
  Host& host_;
  Trace trace_;
  Clock clock_;
  Screen screen_;
  Keyboard keyboard_;
  Speaker speaker_;
  MouseDriver mouse_;
  Files files_;
  Random random_;
  Overlay overlay_;
  Awaiting awaiting_;
  uint64_t awaiting_generation_ = 0;
  // The game is done with awaiting_: that it waits for nothing is published at the next pass.
  bool awaiting_ended_ = false;
  void SettleAwaiting();
  HostChoices host_choices_;
  std::string command_line_;
  std::string exit_reason_;
  double period_ = 5;
  double next_due_ = 0;
  bool periodic_enabled_ = false;
  bool in_handler_ = false;
  bool periodic_served_ = false;
  std::function<void()> handler_;
};

}  // namespace tob
