#include "hosts/headless/headless_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/script_runner.h"
#include "hosts/headless/stop_signals.h"
#include "platform/trace/trace_file.h"

namespace tob::headless {

namespace {

// Reads the script into commands, or says in one line why it cannot be used.
bool LoadScript(const std::filesystem::path& path, std::vector<ScriptCommand>& commands,
                std::FILE* err) {
  const std::string name = path.string();
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    std::fprintf(err, "toberick: the script %s does not exist\n", name.c_str());
    return false;
  }
  if (status.type() == std::filesystem::file_type::directory) {
    std::fprintf(err, "toberick: the script %s is a folder, not a file\n", name.c_str());
    return false;
  }
  // A FIFO or device would hold the runner until someone writes, or give no end.
  if (status.type() != std::filesystem::file_type::regular) {
    std::fprintf(err, "toberick: the script %s is not a regular file\n", name.c_str());
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    std::fprintf(err, "toberick: cannot read the script %s: %s\n", name.c_str(),
                 std::strerror(errno));
    return false;
  }
  std::string error;
  if (!ParseScript(text.str(), commands, error)) {
    std::fprintf(err, "%s:%s\n", name.c_str(), error.c_str());
    return false;
  }
  // A script given is there to drive the game: one without a command is a mistake (an empty
  // or wrong file), not a request to let the game run on untouched.
  if (commands.empty()) {
    std::fprintf(err, "toberick: the script %s has no commands\n", name.c_str());
    return false;
  }
  return true;
}

// Makes sure screenshots can be written into folder, creating it if need be.
bool CheckScreenshotFolder(const std::filesystem::path& folder, std::FILE* err) {
  const std::string name = folder.string();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) {
    std::fprintf(err, "toberick: the screenshot folder %s cannot be made: %s\n", name.c_str(),
                 ec ? ec.message().c_str() : "a file is in the way");
    return false;
  }
  // Permissions alone do not tell (a read-only file system, root's rights): try it.
  const std::filesystem::path probe = folder / (".toberick-probe-" + std::to_string(::getpid()));
  std::FILE* f = std::fopen(probe.c_str(), "wb");
  if (f == nullptr) {
    std::fprintf(err, "toberick: cannot write screenshots in %s: %s\n", name.c_str(),
                 std::strerror(errno));
    return false;
  }
  std::fclose(f);
  std::filesystem::remove(probe, ec);
  return true;
}

}  // namespace

int RunHeadless(const HeadlessRunOptions& options, const std::function<int(Machine&)>& program,
                std::FILE* err) {
  std::string script_name = "(no script)";
  std::vector<ScriptCommand> commands;
  if (options.script) {
    script_name = options.script->string();
    if (!LoadScript(*options.script, commands, err)) return 2;
  }
  if (!options.screenshot_dir.empty() && !CheckScreenshotFolder(options.screenshot_dir, err))
    return 2;
  TraceFile trace_file(/*flush_each_line=*/false);
  if (!options.trace_file.empty()) {
    std::string error;
    if (!trace_file.Open(options.trace_file, error)) {
      std::fprintf(err, "%s\n", error.c_str());
      return 2;
    }
  }

  HeadlessHost host;
  host.set_keep_tones(false);  // the trace says what sounded
  Machine machine(host, options.machine);
  ScriptRunner runner(script_name, std::move(commands), options.screenshot_dir);
  machine.trace().SetSink([&](const std::string& line) {
    runner.OnTraceLine(line);
    trace_file.Write(line);
  });
  // A signal stops the game at its next pass, as the script's kill does, so that the trace
  // below is closed whole rather than cut in the middle of a buffer.
  StopSignals stop_signals;
  host.SetIdleHook([&runner, &options](Machine& m) {
    if (const int sig = StopSignals::Caught(); sig != 0) throw ProgramExit{128 + sig};
    runner.OnIdle(m);
    if (options.companion) options.companion(m);
  });
  if (options.on_tone) host.SetToneHook(options.on_tone);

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
  host.SetIdleHook(nullptr);
  // An end on an error always says what it was: the screen that showed it is gone.
  if (status == 1 && !machine.exit_reason().empty())
    std::fprintf(err, "toberick: %s\n", machine.exit_reason().c_str());
  status = runner.Finish(machine, status);
  if (runner.failed()) std::fprintf(err, "%s\n", runner.failure().c_str());
  const std::string trace_failure = trace_file.Close();
  if (!trace_failure.empty()) std::fprintf(err, "%s\n", trace_failure.c_str());
  std::fflush(err);
  stop_signals.RaiseCaught();
  return trace_failure.empty() ? status : 1;
}

}  // namespace tob::headless
