#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/headless_run.h"
#include "temp_folder.h"

namespace tob {
namespace {

namespace fs = std::filesystem;

// Runs a fake program under a script and keeps what the runner reported.
class ScriptRunTest : public ::testing::Test {
 protected:
  // Writes the script, runs the program and returns the status; what the runner reported is left
  // in messages, which holds the latest run only.
  int Run(const std::string& script, const std::function<int(Machine&)>& program,
          const std::function<void(headless::HeadlessRunOptions&)>& adjust = {}) {
    const fs::path file = dir / "test.script";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the runner opens it.
    std::ofstream(file, std::ios::binary) << script;
    headless::HeadlessRunOptions options;
    options.machine = headless::HeadlessOptions();
    options.script = file;
    options.screenshot_dir = dir / "shots";
    options.trace_file = dir / "trace.txt";
    // Comes after the defaults so that a test can override any of them. An empty function means no
    // change.
    if (adjust) adjust(options);
    std::FILE* err = std::tmpfile();
    const int status = headless::RunHeadless(options, program, err);
    // The runner wrote through this same handle, so reading has to go back to the start first.
    std::rewind(err);
    char buf[4096];
    messages.clear();
    while (std::fgets(buf, sizeof buf, err)) messages += buf;
    std::fclose(err);
    return status;
  }

  test::TempFolder folder{"script-run"};
  // Must stay declared after folder: members are initialised in that order, and the path is taken
  // from it.
  const fs::path dir = folder.path();
  std::string messages;
};

// A program that shows a text on row 3 after some virtual seconds and then idles for ever.
std::function<int(Machine&)> ShowsLater(double seconds, const std::string& text) {
  return [seconds, text](Machine& m) {
    m.screen().Locate(1, 1);
    m.screen().Print("Hello there");
    while (m.clock().Monotonic() < seconds) m.Idle();
    m.screen().Locate(3, 5);
    m.screen().Print(text);
    // The loop is left by the exception that Idle throws when the run is over.
    for (;;) m.Idle();
    // Never reached, but it gives the lambda its int result; without it the lambda would return
    // void and not fit the function type.
    return 0;
  };
}

TEST_F(ScriptRunTest, AFailedExpectationNamesTheScriptLine) {
  const int status =
      Run("expect-row 1 Hello\n# comment\nexpect-row 1 Goodbye\nkey Enter\n", ShowsLater(0, "x"));
  EXPECT_EQ(status, 3);
  EXPECT_NE(messages.find("test.script:3: expect-row 1 Goodbye: row 1 shows \"Hello there\""),
            std::string::npos)
      << messages;
}

TEST_F(ScriptRunTest, WaitRowWaitsInVirtualTimeAndTimesOut) {
  // The text appears at 10 virtual seconds: a limit of 20 is enough, and a limit of 5 must run out
  // while row 3 is still empty.
  EXPECT_EQ(Run("wait-row 3 \"Later\" 20\nexpect-row 3 Later\n", ShowsLater(10, "Later")), 0)
      << messages;
  EXPECT_EQ(Run("wait-row 3 \"Later\" 5\n", ShowsLater(10, "Later")), 3);
  EXPECT_NE(messages.find("test.script:1:"), std::string::npos) << messages;
  EXPECT_NE(messages.find("timed out after 5 seconds; row 3 shows \"\""), std::string::npos)
      << messages;
}

TEST_F(ScriptRunTest, KeysArriveOneByOneWithTheirModifiers) {
  std::vector<std::string> keys;
  std::vector<uint16_t> flags;
  auto reader = [&](Machine& m) {
    for (;;) {
      const std::string key = m.keyboard().Read();
      if (!key.empty()) {
        keys.push_back(key);
        flags.push_back(m.keyboard().ShiftFlags());
        // Esc is the last key of the script, so a status of 7 also shows that the program got that
        // far.
        if (key == "\x1b") throw ProgramExit{7};
      }
      m.Idle();
    }
    return 0;
  };
  EXPECT_EQ(Run("type ab\nkey Up\nkey Ctrl+A\nkey Space\nkey Esc\n", reader), 7) << messages;
  // The Up key reads as a zero and its code 72, which is the letter H. The length is given because
  // the string would otherwise end at the zero.
  const std::vector<std::string> expected = {"a", "b", std::string("\0H", 2), "\x01", " ", "\x1b"};
  EXPECT_EQ(keys, expected);
  // Only Ctrl+A carries a flag, 4. The zeros after it show that the modifier is let go before the
  // next key.
  const std::vector<uint16_t> expected_flags = {0, 0, 0, 4, 0, 0};
  EXPECT_EQ(flags, expected_flags);
}

TEST_F(ScriptRunTest, AClickHoldsTheButtonsUntilTheProgramLooks) {
  std::vector<MouseRegisters> seen;
  auto poller = [&](Machine& m) {
    // Busy for two seconds first: a click must not be lost meanwhile.
    while (m.clock().Monotonic() < 2) m.Idle();
    // Forty looks, one per idle pass. Only those with a button down are kept, so the count of them
    // tells how long the click lasted.
    for (int i = 0; i < 40; ++i) {
      MouseRegisters regs;
      regs.ax = 3;
      m.mouse().Int33(regs);
      if (regs.bx) seen.push_back(regs);
      m.Idle();
    }
    return 0;
  };
  EXPECT_EQ(Run("click both 100 50\n", poller), 0) << messages;
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().bx, 3);
  EXPECT_EQ(seen.front().cx, 100);
  EXPECT_EQ(seen.front().dx, 50);
  EXPECT_LT(seen.size(), 5u);  // released again soon after

  auto never_reads = [](Machine& m) {
    // Never asks for the mouse, so the click can never be delivered and the command has to give up
    // by itself.
    for (;;) m.Idle();
    return 0;
  };
  EXPECT_EQ(Run("click left 1 1\n", never_reads), 3);
  EXPECT_NE(messages.find("did not read the mouse for 60 seconds"), std::string::npos) << messages;
}

TEST_F(ScriptRunTest, ARunOutScriptLetsTheProgramGoOnForTwoMinutes) {
  double ended_at = 0;
  auto forever = [&](Machine& m) {
    try {
      for (;;) m.Idle();
    } catch (const ProgramExit&) {
      ended_at = m.clock().Monotonic();
      throw;
    }
    return 0;
  };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run("pass 60\n", forever), 0) << messages;
  const double real_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // 60 seconds from the script plus 120 of grace make 180; the small tolerance leaves room for the
  // length of an idle pass.
  EXPECT_NEAR(ended_at, 180, 0.2);
  EXPECT_LT(real_seconds, 2.0);  // three virtual minutes cost next to nothing
}

TEST_F(ScriptRunTest, TheProgramsOwnEndGivesItsStatusAndEndsTheInput) {
  auto quits = [](Machine& m) {
    m.screen().Print("Bye");
    m.trace().Line("quitting");
    m.Idle();
    throw ProgramExit{4};
    return 0;
  };
  // What is left is checked against the final state...
  EXPECT_EQ(Run("wait-row 1 Bye\nexpect-trace quitting\n", quits), 4) << messages;
  // ...but input can no longer be given.
  EXPECT_EQ(Run("pass 1\nkey Enter\n", quits), 3);
  // The script's failure takes the place of the program's own status 4, which is still named in
  // the message.
  EXPECT_NE(messages.find("test.script:2: key Enter: the program ended (status 4)"),
            std::string::npos)
      << messages;
}

TEST_F(ScriptRunTest, TraceAndPixelExpectationsAndScreenshots) {
  // Draws one pixel and starts one note, then idles, so that screen and trace stay as they are
  // while the script looks at them.
  auto draws = [](Machine& m) {
    m.screen().SetGraphicsMode(0, 0);
    m.screen().SetPixel(10, 10, 12);
    m.speaker().Play("MB T120 O3 C");
    for (;;) m.Idle();
    return 0;
  };
  EXPECT_EQ(
      Run("expect-pixel 10 10 12\nexpect-trace tone 0.0000 261.63\nscreenshot one.png\n", draws), 0)
      << messages;
  std::ifstream png(dir / "shots" / "one.png", std::ios::binary);
  char signature[8] = {};
  png.read(signature, 8);
  // A PNG file starts with a byte that is not text, followed by these three letters, hence the
  // offset of 1.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  std::ifstream trace(dir / "trace.txt");
  std::string first;
  std::getline(trace, first);
  EXPECT_FALSE(first.empty());

  EXPECT_EQ(Run("expect-no-trace 440.00\nexpect-no-row 1 x\n", draws), 0) << messages;
  // The same note that satisfied expect-trace above must make expect-no-trace fail, and the
  // message quotes the line that was found.
  EXPECT_EQ(Run("expect-no-trace 261.63\n", draws), 3);
  EXPECT_NE(messages.find("a trace line contains it: \"tone 0.0000 261.63"), std::string::npos)
      << messages;
  EXPECT_EQ(Run("expect-pixel 10 10 3\n", draws), 3);
  EXPECT_NE(messages.find("the pixel at 10,10 is 12"), std::string::npos) << messages;
  // The line was traced when the program started, a second before this command runs, so the wait
  // also has to look at what came earlier. In the script the text reads \"MB inside quotes.
  EXPECT_EQ(Run("pass 1\nwait-trace \"music \\\"MB\" 2\n", draws), 0) << messages;
  EXPECT_EQ(Run("wait-trace \"music \\\"MF\" 2\n", draws), 3);
  EXPECT_NE(messages.find("timed out after 2 seconds"), std::string::npos) << messages;
}

TEST_F(ScriptRunTest, RepeatedCommandsRunTheirRoundsNestedOrNone) {
  std::string keys;
  auto reader = [&](Machine& m) {
    for (;;) {
      // Asks first and then reads, so each pass takes at most one key and their order is kept.
      if (m.keyboard().HasKey()) keys += m.keyboard().Read();
      m.Idle();
    }
    return 0;
  };
  EXPECT_EQ(
      Run("repeat 3\nkey a\nrepeat 2\nkey b\nend\nend\nrepeat 0\nkey c\nend\nkey d\n", reader), 0)
      << messages;
  // Each outer round gives an a and two b's, three times over; the repeat of 0 skips its c, and
  // the d shows that the script goes on after it.
  EXPECT_EQ(keys, "abbabbabbd");
}

// Peak memory of this process, in kilobytes.
long PeakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // This is a peak and never falls, so a difference between two calls shows only growth beyond
  // what earlier tests already used. Linux counts it in kilobytes.
  return usage.ru_maxrss;
}

TEST_F(ScriptRunTest, ALongRunKeepsNoTraceLinesOrTones) {
  // A million trace lines and tones, about 100 MB if they were kept; the trace commands still
  // see the first line and the last.
  auto chatty = [](Machine& m) {
    for (int i = 0; i < 1'000'000; ++i) {
      m.trace().Line("line " + std::to_string(i) + std::string(50, '.'));
      m.speaker().Play("T255 L64 C");
      // Idling once in a hundred lines is enough to give the script its turns without a million
      // passes.
      if (i % 100 == 0) m.Idle();
    }
    m.trace().Line("the end");
    for (;;) m.Idle();
    return 0;
  };
  const long before = PeakKilobytes();
  EXPECT_EQ(Run("wait-trace \"the end\" 80000\nexpect-trace \"line 0.\"\n"
                "expect-no-trace \"line 1000000\"\n",
                chatty, [](auto& o) { o.trace_file.clear(); }),
            0)
      << messages;
#ifndef __SANITIZE_ADDRESS__
  // AddressSanitizer holds freed memory in quarantine: the peak says nothing about what is kept.
  EXPECT_LT(PeakKilobytes() - before, 20 * 1024);
#else
  (void)before;
#endif
}

TEST_F(ScriptRunTest, AScriptThatCannotBeReadIsRefusedBeforeTheProgramStarts) {
  bool started = false;
  auto program = [&](Machine&) {
    started = true;
    return 0;
  };
  // The first line is good, yet its key is never given: the whole script is parsed before the
  // program is started.
  EXPECT_EQ(Run("key Enter\nfly away\n", program), 2);
  EXPECT_FALSE(started);
  EXPECT_NE(messages.find("test.script:2: unknown command 'fly'"), std::string::npos) << messages;
}

TEST_F(ScriptRunTest, WhatCannotBeUsedIsSaidInOneLineBeforeTheProgramStarts) {
  // A regular file standing where one of the cases wants its screenshot folder.
  std::ofstream(dir / "a-file") << "x";
  struct Case {
    const char* name;
    std::string script;
    std::function<void(headless::HeadlessRunOptions&)> adjust;
    const char* said;
  };
  // Run always writes test.script; the cases that need another script point the options elsewhere
  // through adjust. The others change the trace file or screenshot folder, or nothing.
  const Case cases[] = {
      {"a folder as the script", "key Enter\n", [&](auto& o) { o.script = dir; }, "is a folder"},
      {"no such script", "", [&](auto& o) { o.script = dir / "none.script"; }, "does not exist"},
      {"a script of comments only", "# nothing\n\n", nullptr, "has no commands"},
      {"an empty script", "", nullptr, "has no commands"},
      {"a trace in a missing folder", "key Enter\n",
       [&](auto& o) { o.trace_file = dir / "no" / "trace"; }, "cannot create the trace file"},
      {"screenshots where a file is", "key Enter\n",
       [&](auto& o) { o.screenshot_dir = dir / "a-file"; }, "screenshot folder"},
      {"a FIFO as the script", "key Enter\n",
       [&](auto& o) {
         ::mkfifo((dir / "script-fifo").c_str(), 0600);
         // A plain open of a FIFO blocks until someone opens the other end, so a runner that did
         // not look first would hang here.
         o.script = dir / "script-fifo";
       },
       "is not a regular file"},
      {"a trace into a FIFO nobody reads", "key Enter\n",
       [&](auto& o) {
         ::mkfifo((dir / "trace-fifo").c_str(), 0600);
         // The same holds for writing: with no reader the open would wait for ever, so the runner
         // has to find this out without blocking.
         o.trace_file = dir / "trace-fifo";
       },
       "no program reads that FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool started = false;
    auto program = [&](Machine&) {
      started = true;
      return 0;
    };
    EXPECT_EQ(Run(c.script, program, c.adjust), 2);
    EXPECT_FALSE(started);
    EXPECT_NE(messages.find(c.said), std::string::npos) << messages;
    // Exactly one newline: a refusal must not bring further messages after it.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;
  }
}

TEST_F(ScriptRunTest, ATraceThatCannotBeWrittenEndsTheRunWithStatusOneAndSaysWhy) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fill";
  auto chatty = [](Machine& m) {
    // Enough lines to overflow any usual output buffer, so the failure shows up during the run.
    // /dev/full refuses every write with the error for a full disk.
    for (int i = 0; i < 100000; ++i) m.trace().File("open", "X" + std::to_string(i));
    return 0;
  };
  EXPECT_EQ(Run("pass 1\n", chatty, [](auto& o) { o.trace_file = "/dev/full"; }), 1);
  EXPECT_NE(messages.find("writing the trace file /dev/full failed: No space left on device"),
            std::string::npos)
      << messages;
  // Even a trace too short to fill a buffer is checked when it is closed.
  auto quiet = [](Machine& m) {
    // One short line stays in the buffer, and the write fails only when it is flushed at the end.
    // Ignoring the result of that last step would report success for a trace that was lost.
    m.trace().File("open", "X");
    return 0;
  };
  EXPECT_EQ(Run("pass 1\n", quiet, [](auto& o) { o.trace_file = "/dev/full"; }), 1);
  EXPECT_NE(messages.find("failed"), std::string::npos) << messages;
}

}  // namespace
}  // namespace tob
