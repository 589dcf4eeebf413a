#pragma once
// Plays a parsed script into a running program. It lives in the headless host's idle hook: each
// time the program idles it carries out commands until one has to wait for the program or for
// virtual time, so the program and the script take turns without threads.
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/headless/script.h"
#include "platform/machine.h"

namespace tob::headless {

class ScriptRunner {
 public:
  // How long the program may go on after the last command before the run stops with status 0.
  static constexpr double kRunOutSeconds = 120;
  // How long a key waits for the program to empty the keyboard buffer, and a click for the
  // program to read the mouse.
  static constexpr double kKeyWaitSeconds = 60;
  static constexpr int kFailureStatus = 3;

  ScriptRunner(std::string script_name, std::vector<ScriptCommand> commands,
               std::filesystem::path screenshot_dir);

  // Each trace line as it is made. The runner keeps none of them: only, for each text its
  // trace commands look for, whether a line had it and the first such line, so a run of any
  // length holds no more than its script.
  void OnTraceLine(const std::string& line);

  // The idle hook. Throws ProgramExit to end the run: status 3 after a failure, 0 when the
  // program has run on for kRunOutSeconds after the script.
  void OnIdle(Machine& machine);

  // Called once the program has ended with status (by itself or through OnIdle). Checks the
  // commands not yet carried out against the final state and returns the run's exit status.
  int Finish(Machine& machine, int status);

  // Screenshots at the shape the player sees (4:3, see WriteShownScreenshot) instead of the
  // page's 640 x 350, as the README's pictures are taken.
  void set_shown_screenshots(bool shown) { shown_screenshots_ = shown; }

  bool failed() const { return !failure_.empty(); }
  // "SCRIPT:LINE: what went wrong", empty while nothing failed.
  const std::string& failure() const { return failure_; }

 private:
  enum class Step { kWait, kDone, kDoneYield };
  Step Execute(Machine& machine, const ScriptCommand& cmd);
  Step PushKey(Machine& machine, const ScriptCommand& cmd, const KeyPress& key);
  bool TraceHas(const std::string& text) const;
  bool RowHas(Machine& machine, int row, const std::string& text) const;
  std::string RowReport(Machine& machine, int row) const;
  std::string AwaitingReport(Machine& machine) const;
  bool OverlayHas(Machine& machine, const std::string& text) const;
  std::string OverlayReport(Machine& machine) const;
  bool MarkAt(Machine& machine, MarkShape shape, int x, int y) const;
  [[noreturn]] void Fail(const ScriptCommand& cmd, const std::string& what);
  void Screenshot(Machine& machine, const ScriptCommand& cmd);
  void ReleaseModifiers(Machine& machine);

  std::string script_name_;
  std::vector<ScriptCommand> commands_;
  struct Needle {
    std::string text;
    bool seen = false;
    std::string first_line;
  };
  const Needle& NeedleFor(const std::string& text) const;
  std::vector<Needle> needles_;
  std::vector<int> loops_left_;  // of each repeat being carried out, the rounds still to go
  std::filesystem::path screenshot_dir_;
  bool shown_screenshots_ = false;
  std::size_t next_ = 0;    // the command being carried out
  int phase_ = 0;           // progress within it (a click's press and release, a text's keys)
  double phase_start_ = 0;  // monotonic seconds when the command or phase began
  bool started_ = false;
  std::size_t mouse_calls_at_press_ = 0;
  bool modifiers_held_ = false;
  // Passes of the program since its keyboard was last empty: what it waits for is settled once
  // it has made a whole pass without a key.
  static constexpr int kSettledIdles = 2;
  int quiet_idles_ = 0;
  bool ran_out_ = false;
  double ran_out_at_ = 0;
  bool stopped_by_runner_ = false;
  std::string failure_;
};

}  // namespace tob::headless
