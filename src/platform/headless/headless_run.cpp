/*
 * Runs a program on a Machine with a headless host, while an optional script acts each time the
 * host calls its idle hook. The script is read and parsed first, then the trace file is opened,
 * and a failure in either returns 2 before the program starts. Trace lines go through one sink
 * into a vector that the runner is given, and into the file when there is one. The program's
 * status passes through the runner's Finish, whose result is returned.
 */
#include "platform/headless/headless_run.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/headless/script_runner.h"

namespace tob {

int RunHeadless(const HeadlessRunOptions& options, const std::function<int(Machine&)>& program,
                std::FILE* err) {
  std::string script_name = "(no script)";
  std::vector<ScriptCommand> commands;
  if (options.script) {
    script_name = options.script->string();
    std::ifstream in(*options.script, std::ios::binary);
    if (!in) {
      std::fprintf(err, "toberick: cannot read the script %s\n", script_name.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!ParseScript(text.str(), commands, error)) {
      std::fprintf(err, "%s:%s\n", script_name.c_str(), error.c_str());
      return 2;
    }
  }
  std::ofstream trace_out;
  if (!options.trace_file.empty()) {
    // Opening truncates the file, so a script that fails to parse above leaves an earlier trace as
    // it was.
    trace_out.open(options.trace_file, std::ios::binary | std::ios::trunc);
    if (!trace_out) {
      std::fprintf(err, "toberick: cannot create the trace file %s\n",
                   options.trace_file.string().c_str());
      return 2;
    }
  }

  HeadlessHost host;
  Machine machine(host, options.machine);
  std::vector<std::string> trace_lines;
  machine.trace().SetSink([&](const std::string& line) {
    trace_lines.push_back(line);
    if (trace_out.is_open()) trace_out << line << '\n';
  });
  ScriptRunner runner(script_name, std::move(commands), trace_lines, options.screenshot_dir);
  host.SetIdleHook([&runner](Machine& m) { runner.OnIdle(m); });

  int status = 0;
  try {
    status = program(machine);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  } catch (const MachineError& e) {
    std::fprintf(err, "toberick: error %d: %s\n", e.code(), e.what());
    status = 1;
  } catch (const std::exception& e) {
    std::fprintf(err, "toberick: %s\n", e.what());
    status = 1;
  }
  // The hook refers to the local runner, so it is taken out before Finish.
  host.SetIdleHook(nullptr);
  status = runner.Finish(machine, status);
  if (runner.failed()) std::fprintf(err, "%s\n", runner.failure().c_str());
  if (trace_out.is_open()) trace_out.flush();
  return status;
}

}  // namespace tob
