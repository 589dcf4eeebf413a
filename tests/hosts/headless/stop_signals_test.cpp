// A headless run stopped by a signal leaves its trace whole: every line written before the
// signal is in the file, none is cut, and the run still ends by that signal.
#include "hosts/headless/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "hosts/headless/headless_run.h"
#include "temp_folder.h"

namespace tob::headless {
namespace {

namespace fs = std::filesystem;

TEST(StopSignals, ASignalledRunClosesItsTraceWholeAndEndsByTheSignal) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    const test::TempFolder temp("toberick-signal");
    const fs::path script = temp.path() / "long.script";
    const fs::path trace = temp.path() / "trace.txt";
    std::ofstream(script) << "repeat 1000\npass 86400\nend\n";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // As from a terminal, even when the tests run as a background job (SIGINT ignored).
      for (const int s : {SIGTERM, SIGINT, SIGHUP}) ::signal(s, SIG_DFL);
      HeadlessRunOptions options;
      options.script = script;
      options.trace_file = trace;
      // Lines long enough that a cut one would show, a few per pass.
      const int status = RunHeadless(
          options,
          [](Machine& m) {
            for (int n = 0;; ++n) {
              if (n % 50 == 0) m.trace().Line("line " + std::to_string(n) + std::string(60, '.'));
              m.Idle();
            }
            return 0;
          },
          stderr);
      ::_exit(status);
    }
    // Lines have reached the file (a buffer full at least), so some are still in the buffer.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto written = [&trace] {
      std::error_code ec;
      const auto size = fs::file_size(trace, ec);
      return ec ? 0 : size;
    };
    while (written() < 10000 && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(child, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);

    std::ifstream in(trace, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    ASSERT_GT(all.size(), 10000u);
    EXPECT_EQ(all.back(), '\n');
    std::istringstream lines(all);
    int expected = 0;
    for (std::string line; std::getline(lines, line); expected += 50)
      ASSERT_EQ(line, "line " + std::to_string(expected) + std::string(60, '.'));
  }
}

}  // namespace
}  // namespace tob::headless
