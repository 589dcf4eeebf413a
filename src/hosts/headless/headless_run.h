#pragma once
// `toberick --headless`: the program on a headless machine, fed by a script.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/machine.h"

namespace tob::headless {

struct HeadlessRunOptions {
  MachineOptions machine;  // start time, date, mouse, display, folder, game args
  std::optional<std::filesystem::path> script;  // none: the program runs on without input
  std::filesystem::path trace_file;             // empty: no trace file
  std::filesystem::path screenshot_dir;         // empty: the current folder
  // Called at every idle pass after the script, and for every tone: a room's session, which
  // shows the game to guests far away, or a guest's, which shows the host's.
  std::function<void(Machine&)> companion;
  std::function<void(const ToneEvent&)> on_tone;
};

// Runs program (the game) on a headless machine and returns the exit status: the program's own,
// 3 when an expectation of the script failed or timed out, 2 when the script or the trace file
// cannot be used. Messages go to err.
int RunHeadless(const HeadlessRunOptions& options, const std::function<int(Machine&)>& program,
                std::FILE* err);

}  // namespace tob::headless
