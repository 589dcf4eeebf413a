/*
 * Plays the parsed commands into a running machine from its idle hook and checks what the program
 * shows. OnIdle runs commands from next_ on through Execute until one has to wait or has to let
 * the program run; phase_ and phase_start_ hold how far the current one has got. OnTraceLine is
 * fed alongside and notes which of the looked-for texts have appeared. A failed check goes through
 * Fail, which stores the message and throws ProgramExit. Finish belongs after the program's end:
 * it checks the commands left over and settles the exit status.
 */
#include "hosts/headless/script_runner.h"

#include <algorithm>
#include <cstdio>

#include "hosts/screenshot/screenshot.h"
#include "hosts/shared/offered_choices.h"

namespace tob::headless {

namespace {

constexpr double kTick = 1.0 / kTicksPerSecond;
// A click holds its buttons until the program has read the mouse, and at least this long, so a
// click given while the program is busy is not lost; then the buttons stay up a while so that
// the program sees them released before the next click.
constexpr double kClickHoldMin = 2 * kTick;
constexpr double kClickRelease = 2 * kTick;

std::string Quoted(const std::string& text) { return Trace::Quote(text); }

}  // namespace

ScriptRunner::ScriptRunner(std::string script_name, std::vector<ScriptCommand> commands,
                           std::filesystem::path screenshot_dir)
    : script_name_(std::move(script_name)),
      commands_(std::move(commands)),
      screenshot_dir_(std::move(screenshot_dir)) {
  // Collects the texts of the trace commands, without duplicates, before the program runs, so that
  // OnTraceLine can look for them as lines pass and the trace need not be kept. Reads commands_,
  // since the parameter has been moved from.
  for (const ScriptCommand& cmd : commands_) {
    if (cmd.kind != ScriptCommand::kWaitTrace && cmd.kind != ScriptCommand::kExpectTrace &&
        cmd.kind != ScriptCommand::kExpectNoTrace)
      continue;
    const bool known = std::any_of(needles_.begin(), needles_.end(),
                                   [&cmd](const Needle& n) { return n.text == cmd.text; });
    if (!known) needles_.push_back({cmd.text, false, ""});
  }
}

void ScriptRunner::OnTraceLine(const std::string& line) {
  for (Needle& needle : needles_) {
    // The first match is kept for good. A wait-trace is therefore met at once by a line written
    // before the command was reached, and in a repeat its later rounds do not wait for a new line.
    if (!needle.seen && line.find(needle.text) != std::string::npos) {
      needle.seen = true;
      needle.first_line = line;
    }
  }
}

const ScriptRunner::Needle& ScriptRunner::NeedleFor(const std::string& text) const {
  // Every trace command's text has its needle, made with the runner.
  return *std::find_if(needles_.begin(), needles_.end(),
                       [&text](const Needle& n) { return n.text == text; });
}

void ScriptRunner::OnIdle(Machine& machine) {
  // Comes first, so that a key held back by the modifiers can be pushed in this same pass.
  ReleaseModifiers(machine);
  // Counts the passes in a row with no key waiting. choose and wait-awaiting use it to tell that
  // the program has had time to act on its last key.
  quiet_idles_ = machine.keyboard().HasKey() ? 0 : quiet_idles_ + 1;
  while (next_ < commands_.size()) {
    const ScriptCommand& cmd = commands_[next_];
    // A command's clock starts at the first pass that reaches it, so its time-out does not include
    // the commands before it.
    if (!started_) {
      started_ = true;
      phase_ = 0;
      phase_start_ = machine.clock().Monotonic();
    }
    const Step step = Execute(machine, cmd);
    if (step == Step::kWait) return;
    // kRepeat and kEnd may set next_ inside Execute and count on this step: they name the index
    // before the command to run next.
    ++next_;
    started_ = false;
    // Input was given, so the program gets to run before the next command. A plain kDone goes on
    // in the same pass, so checks in a row see the same screen.
    if (step == Step::kDoneYield) return;
  }
  const double now = machine.clock().Monotonic();
  // After the last command the program gets kRunOutSeconds more to end by itself; then it is
  // stopped, and Finish returns 0. With no commands at all, this time starts at the first pass.
  if (!ran_out_) {
    ran_out_ = true;
    ran_out_at_ = now;
  }
  if (now - ran_out_at_ >= kRunOutSeconds) {
    stopped_by_runner_ = true;
    throw ProgramExit{0};
  }
}

void ScriptRunner::ReleaseModifiers(Machine& machine) {
  // Ctrl or Alt stay down until the program has taken the key they came with.
  if (modifiers_held_ && !machine.keyboard().HasKey()) {
    machine.keyboard().SetShiftFlags(0);
    modifiers_held_ = false;
  }
}

ScriptRunner::Step ScriptRunner::PushKey(Machine& machine, const ScriptCommand& cmd,
                                         const KeyPress& key) {
  Keyboard& keyboard = machine.keyboard();
  // One key at a time, as a person types: the next goes in once the program took the last.
  if (keyboard.HasKey() || modifiers_held_) {
    if (machine.clock().Monotonic() - phase_start_ >= kKeyWaitSeconds) {
      Fail(cmd, "the program took no key for " + std::to_string(int(kKeyWaitSeconds)) + " seconds");
    }
    return Step::kWait;
  }
  if (key.extended) {
    keyboard.PushExtended(key.code);
  } else {
    keyboard.PushChar(key.code);
  }
  // The flags are not cleared here: ReleaseModifiers does that once the buffer is empty, and until
  // then modifiers_held_ keeps the next key out.
  if (key.shift_flags) {
    keyboard.SetShiftFlags(key.shift_flags);
    modifiers_held_ = true;
  }
  quiet_idles_ = 0;
  return Step::kDoneYield;
}

ScriptRunner::Step ScriptRunner::Execute(Machine& machine, const ScriptCommand& cmd) {
  const double now = machine.clock().Monotonic();
  // Time in the current phase, not in the whole command: typing and clicking restart phase_start_
  // as they go.
  const double elapsed = now - phase_start_;
  MouseDriver& mouse = machine.mouse();
  switch (cmd.kind) {
    case ScriptCommand::kKey:
      return PushKey(machine, cmd, cmd.keys[0]);
    case ScriptCommand::kType: {
      // PushKey returns kDoneYield for a key that went in. phase_ is the index of the next one,
      // and restarting the clock gives each its own kKeyWaitSeconds. For the text ab, a goes in
      // and kWait keeps the command current; b goes in at a later pass and ends it.
      const Step step = PushKey(machine, cmd, cmd.keys[phase_]);
      if (step == Step::kWait) return step;
      ++phase_;
      phase_start_ = now;
      return phase_ >= int(cmd.keys.size()) ? Step::kDoneYield : Step::kWait;
    }
    case ScriptCommand::kClick:
      if (phase_ == 0) {
        mouse.SetHostPosition(cmd.x, cmd.y);
        mouse.SetHostButtons(cmd.buttons);
        // Marks where the list of calls stood at the press, so that a read made before it does not
        // count.
        mouse_calls_at_press_ = mouse.calls().size();
        phase_ = 1;
        phase_start_ = now;
        return Step::kWait;
      }
      if (phase_ == 1) {
        const auto& calls = mouse.calls();
        // The press counts as seen once a 3 is logged after the mark. The mark is cut to the
        // current size so that the search cannot start past the end of a list that has become
        // shorter.
        const bool looked =
            std::find(calls.begin() + std::ptrdiff_t(std::min(mouse_calls_at_press_, calls.size())),
                      calls.end(), uint16_t(3)) != calls.end();
        if (looked && elapsed >= kClickHoldMin) {
          mouse.SetHostButtons(0);
          phase_ = 2;
          phase_start_ = now;
        } else if (elapsed >= kKeyWaitSeconds) {
          // The buttons must go up before Fail, which does not return.
          mouse.SetHostButtons(0);
          Fail(cmd, "the program did not read the mouse for " +
                        std::to_string(int(kKeyWaitSeconds)) + " seconds");
        }
        return Step::kWait;
      }
      return elapsed >= kClickRelease ? Step::kDone : Step::kWait;
    case ScriptCommand::kMove:
      mouse.SetHostPosition(cmd.x, cmd.y);
      return Step::kDoneYield;
    case ScriptCommand::kPass:
      return elapsed >= cmd.seconds ? Step::kDone : Step::kWait;
    case ScriptCommand::kWaitRow:
      // The text is looked for before the time is checked, so a time-out of 0 still gets one look.
      if (RowHas(machine, cmd.row, cmd.text)) return Step::kDone;
      if (elapsed >= cmd.seconds) {
        Fail(cmd, "timed out after " + std::to_string(int(cmd.seconds)) + " seconds; " +
                      RowReport(machine, cmd.row));
      }
      return Step::kWait;
    case ScriptCommand::kExpectRow:
      if (!RowHas(machine, cmd.row, cmd.text)) Fail(cmd, RowReport(machine, cmd.row));
      return Step::kDone;
    case ScriptCommand::kExpectNoRow:
      if (RowHas(machine, cmd.row, cmd.text)) Fail(cmd, RowReport(machine, cmd.row));
      return Step::kDone;
    case ScriptCommand::kWaitTrace:
      if (TraceHas(cmd.text)) return Step::kDone;
      if (elapsed >= cmd.seconds) {
        Fail(cmd, "timed out after " + std::to_string(int(cmd.seconds)) +
                      " seconds; no trace line contains " + Quoted(cmd.text));
      }
      return Step::kWait;
    case ScriptCommand::kExpectTrace:
      if (!TraceHas(cmd.text)) Fail(cmd, "no trace line contains " + Quoted(cmd.text));
      return Step::kDone;
    case ScriptCommand::kExpectNoTrace:
      if (TraceHas(cmd.text))
        Fail(cmd, "a trace line contains it: " + Quoted(NeedleFor(cmd.text).first_line));
      return Step::kDone;
    case ScriptCommand::kRepeat:
      if (cmd.count == 0) {
        // Names the matching end, and the step in OnIdle then goes past it. The end is not run, so
        // it finds no count to take down.
        next_ = cmd.partner;  // past the end
      } else {
        loops_left_.push_back(cmd.count);
      }
      return Step::kDone;
    case ScriptCommand::kEnd:
      // The decrement happens in the test. With repeat 3 the count goes 3, 2, 1, 0: the first two
      // ends jump back and the third removes the count, so the block runs three times. The jump
      // names the repeat itself and OnIdle steps over it; running it again would push a second
      // count. The last entry belongs to the innermost block.
      if (!loops_left_.empty() && --loops_left_.back() > 0) {
        next_ = cmd.partner;  // the first command after the repeat comes next
      } else if (!loops_left_.empty()) {
        loops_left_.pop_back();
      }
      return Step::kDone;
    case ScriptCommand::kScreenshot:
      Screenshot(machine, cmd);
      return Step::kDone;
    case ScriptCommand::kAid:
      machine.overlay().SetAid(cmd.aid, cmd.on);
      return Step::kDone;
    case ScriptCommand::kWaitOverlay:
      if (OverlayHas(machine, cmd.text)) return Step::kDone;
      if (elapsed >= cmd.seconds) {
        Fail(cmd, "timed out after " + std::to_string(int(cmd.seconds)) + " seconds; " +
                      OverlayReport(machine));
      }
      return Step::kWait;
    case ScriptCommand::kExpectOverlay:
      if (!OverlayHas(machine, cmd.text)) Fail(cmd, OverlayReport(machine));
      return Step::kDone;
    case ScriptCommand::kExpectNoOverlay:
      if (OverlayHas(machine, cmd.text)) Fail(cmd, OverlayReport(machine));
      return Step::kDone;
    case ScriptCommand::kExpectMark:
    case ScriptCommand::kExpectNoMark: {
      const bool found = MarkAt(machine, cmd.shape, cmd.x, cmd.y);
      if (found != (cmd.kind == ScriptCommand::kExpectMark)) {
        Fail(cmd, std::string(found ? "a " : "no ") + cmd.text + " is shown at " +
                      std::to_string(cmd.x) + "," + std::to_string(cmd.y));
      }
      return Step::kDone;
    }
    case ScriptCommand::kChoose: {
      // As a host's button: only a choice the game offers now, and only its own key. A game
      // that has just taken a key still shows the question it answered until its next pass:
      // the choice waits for that, as a hand would not be so quick.
      const std::optional<std::string> key = KeyLabelled(machine.awaiting(), cmd.text);
      if (key && quiet_idles_ < kSettledIdles) return Step::kWait;
      if (!key) {
        if (elapsed >= kKeyWaitSeconds) {
          Fail(cmd, "no choice " + Quoted(cmd.text) + " was offered for " +
                        std::to_string(int(kKeyWaitSeconds)) + " seconds; " +
                        AwaitingReport(machine));
        }
        return Step::kWait;
      }
      KeyPress press;
      // Two bytes mean an extended key, whose last byte is the scan code; with one byte, the last
      // is the character itself.
      press.extended = key->size() == 2;
      press.code = static_cast<uint8_t>(key->back());
      return PushKey(machine, cmd, press);
    }
    case ScriptCommand::kWaitAwaiting:
      // As with choose, the line may still be the question just answered, so it counts only after
      // kSettledIdles quiet passes. expect-awaiting looks at once, without this wait.
      if (quiet_idles_ >= kSettledIdles &&
          AwaitingLine(machine.awaiting()).find(cmd.text) != std::string::npos) {
        return Step::kDone;
      }
      if (elapsed >= cmd.seconds) {
        Fail(cmd, "timed out after " + std::to_string(int(cmd.seconds)) + " seconds; " +
                      AwaitingReport(machine));
      }
      return Step::kWait;
    case ScriptCommand::kExpectAwaiting:
      if (AwaitingLine(machine.awaiting()).find(cmd.text) == std::string::npos)
        Fail(cmd, AwaitingReport(machine));
      return Step::kDone;
    case ScriptCommand::kKill:
      // Nothing of the program runs after this: no shut-down, no farewell, no file closed.
      ++next_;
      // Makes Finish return 0 and leave the remaining commands unchecked. next_ was moved by hand
      // because the throw skips the step in OnIdle.
      stopped_by_runner_ = true;
      throw ProgramExit{0};
    case ScriptCommand::kExpectPixel: {
      const Screen& screen = machine.screen();
      const int found = screen.GetPixelOnPage(screen.shown_page(), cmd.x, cmd.y);
      if (found != cmd.attribute) {
        Fail(cmd, "the pixel at " + std::to_string(cmd.x) + "," + std::to_string(cmd.y) + " is " +
                      std::to_string(found));
      }
      return Step::kDone;
    }
  }
  return Step::kDone;
}

int ScriptRunner::Finish(Machine& machine, int status) {
  // A failure wins over whatever status the program came back with.
  if (failed()) return kFailureStatus;
  if (stopped_by_runner_) return 0;
  // The program ended by itself: what is left can still be checked against the last picture
  // and trace, but nothing can be given to it any more.
  try {
    for (; next_ < commands_.size(); ++next_) {
      const ScriptCommand& cmd = commands_[next_];
      switch (cmd.kind) {
        case ScriptCommand::kKey:
        case ScriptCommand::kType:
        case ScriptCommand::kClick:
        case ScriptCommand::kChoose:
          // Fail throws, so control does not run on into the cases below.
          Fail(cmd, "the program ended (status " + std::to_string(status) + ") before this input");
        case ScriptCommand::kMove:
        case ScriptCommand::kPass:
        case ScriptCommand::kKill:
          break;
        case ScriptCommand::kWaitOverlay:
          // The waits are checked here and not through Execute: its kWait would be dropped by this
          // loop, and an unmet wait would pass unnoticed.
          if (!OverlayHas(machine, cmd.text)) {
            Fail(cmd, "the program ended (status " + std::to_string(status) + "); " +
                          OverlayReport(machine));
          }
          break;
        case ScriptCommand::kWaitRow:
          if (!RowHas(machine, cmd.row, cmd.text)) {
            Fail(cmd, "the program ended (status " + std::to_string(status) + "); " +
                          RowReport(machine, cmd.row));
          }
          break;
        case ScriptCommand::kWaitAwaiting:
          if (AwaitingLine(machine.awaiting()).find(cmd.text) == std::string::npos) {
            Fail(cmd, "the program ended (status " + std::to_string(status) + "); " +
                          AwaitingReport(machine));
          }
          break;
        case ScriptCommand::kWaitTrace:
          if (!TraceHas(cmd.text)) {
            Fail(cmd, "the program ended (status " + std::to_string(status) +
                          "); no trace line contains " + Quoted(cmd.text));
          }
          break;
        case ScriptCommand::kRepeat:
        case ScriptCommand::kEnd:
          break;  // what is left is checked once against the last state
        default:
          // The kinds that get here, checks, screenshots and aids, finish in one step or throw, so
          // the result is not needed.
          Execute(machine, cmd);
          break;
      }
    }
  } catch (const ProgramExit&) {
    return kFailureStatus;
  }
  return status;
}

bool ScriptRunner::TraceHas(const std::string& text) const { return NeedleFor(text).seen; }

bool ScriptRunner::RowHas(Machine& machine, int row, const std::string& text) const {
  return machine.screen().ShownRowText(row).find(text) != std::string::npos;
}

bool ScriptRunner::OverlayHas(Machine& machine, const std::string& text) const {
  for (const OverlayMark& m :
       ShownMarks(machine.screen(), machine.overlay(), machine.host().Now())) {
    // The text has to lie within one mark; the texts of neighbouring marks are not joined.
    if (m.shape == MarkShape::kText && m.text.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string ScriptRunner::OverlayReport(Machine& machine) const {
  std::string texts;
  for (const OverlayMark& m :
       ShownMarks(machine.screen(), machine.overlay(), machine.host().Now())) {
    if (m.shape != MarkShape::kText) continue;
    texts += texts.empty() ? "" : ", ";
    texts += Quoted(m.text);
  }
  return texts.empty() ? "the overlay shows no text" : "the overlay shows " + texts;
}

bool ScriptRunner::MarkAt(Machine& machine, MarkShape shape, int x, int y) const {
  for (const OverlayMark& m :
       ShownMarks(machine.screen(), machine.overlay(), machine.host().Now())) {
    if (m.shape != shape) continue;
    // Starts as the box of an outline or panel, with x and y at its top left corner. A symbol has
    // them at its centre: with x 100 and w 8 it covers 96 to 103, since the right and lower edges
    // are left out.
    int x0 = m.x, y0 = m.y, x1 = m.x + m.w, y1 = m.y + m.h;
    if (shape == MarkShape::kText) {
      x1 = m.x + static_cast<int>(m.text.size()) * kCellWidth;
      y1 = m.y + kCellHeight;
    } else if (shape != MarkShape::kOutline && shape != MarkShape::kPanel) {
      // A symbol: its square of w page pixels around the centre.
      x0 = m.x - m.w / 2, y0 = m.y - m.w / 2, x1 = x0 + m.w, y1 = y0 + m.w;
    }
    if (x >= x0 && x < x1 && y >= y0 && y < y1) return true;
  }
  return false;
}

std::string ScriptRunner::AwaitingReport(Machine& machine) const {
  return "the game awaits: " + AwaitingLine(machine.awaiting());
}

std::string ScriptRunner::RowReport(Machine& machine, int row) const {
  std::string shown = machine.screen().ShownRowText(row);
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return "row " + std::to_string(row) + " shows " + Quoted(shown);
}

void ScriptRunner::Fail(const ScriptCommand& cmd, const std::string& what) {
  // Stored before the throw, so that the reason is kept however the program ends. It reads like
  // demo.txt:12: expect-row 5 Ready: row 5 shows, followed by the row's text.
  failure_ = script_name_ + ":" + std::to_string(cmd.line) + ": " + cmd.source + ": " + what;
  throw ProgramExit{kFailureStatus};
}

void ScriptRunner::Screenshot(Machine& machine, const ScriptCommand& cmd) {
  std::error_code ec;
  if (!screenshot_dir_.empty()) std::filesystem::create_directories(screenshot_dir_, ec);
  std::string error;
  // With no folder set, the path is the bare name, in the current folder.
  const std::filesystem::path path = screenshot_dir_ / cmd.text;
  // As a player's host shows it: with the choices' band below while that aid is on.
  const bool written =
      shown_screenshots_
          ? screenshot::WriteShownScreenshot(machine, path, error, hosts::ChoiceBandBelow)
          : screenshot::WriteScreenshot(machine, path, error, hosts::ChoiceBandBelow);
  if (!written) Fail(cmd, error);
}

}  // namespace tob::headless
