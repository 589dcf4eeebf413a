/*
 * Runs StartUp on a GameRig whose folder holds good, damaged, huge or special data files, and
 * checks the screen, the trace, the clock and the process's memory. The refusal tests for the
 * drawing file attach a Row20Watch first and then go through RunStartUp, which turns the
 * ProgramExit thrown by StartUp into a number. The music file is tried on ReadMusicFile alone, and
 * the last two tests let StartUp return and then compare the times of the traced music lines.
 */
#include "game/start_up.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "game/shut_down.h"
#include "game_rig.h"

namespace tob::game {
namespace {

using testing::DwgEntry;
using testing::DwgText;
using testing::GameRig;
using testing::SmallDrawingFile;
using testing::WriteFile;

// Runs the start-up and notes, idle by idle, how long row 20 of the shown screen held text.
struct Row20Watch {
  // Both stay at -1 until the text is seen, and `first < 0` is the test for that; `last - first`
  // is the time shown.
  double first = -1, last = -1;
  std::string text;
  // The hook keeps a pointer to this watch and a reference to the rig, so both must outlive the
  // run; `wanted` is copied and may be a temporary.
  void Attach(GameRig& rig, const std::string& wanted) {
    rig.hm.host.SetIdleHook([this, &rig, wanted](Machine& m) {
      if (m.screen().ShownRowText(20).find(wanted) == std::string::npos) return;
      if (first < 0) first = rig.hm.host.Now();
      last = rig.hm.host.Now();
    });
  }
};

// Gives the exit status, or -1 when StartUp returns without leaving the program.
int RunStartUp(GameRig& rig) {
  try {
    StartUp(*rig.game);
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
  return -1;
}

TEST(StartUp, ABadDrawingFileOrScreenEndsWithItsMessageOnRow20ForFourSeconds) {
  std::vector<DwgEntry> good = SmallDrawingFile();
  std::vector<DwgEntry> after3(good.begin(), good.begin() + 3);
  std::vector<DwgEntry> after4(good.begin(), good.begin() + 4);
  std::string bad_end = DwgText(good);
  // If the marker were not found, replace would throw on npos, so this case cannot quietly turn
  // into a good file.
  bad_end.replace(bad_end.find("<END>"), 5, "<end>");
  std::vector<DwgEntry> big_board = good;
  big_board[0].records.resize(1001, {5, 5});
  struct Case {
    const char* what;
    std::string dwg;  // empty: no file
    bool graphics = true;
    const char* message = "< TOBERICK.DWG not found or corrupt! >";
  };
  for (const Case& c :
       {Case{"missing", ""}, Case{"ends after entry 3", DwgText(after3)},
        Case{"ends after entry 4", DwgText(after4)}, Case{"lower-case end marker", bad_end},
        Case{"board above its capacity", DwgText(big_board)},
        Case{"no graphics mode", DwgText(good), false, "< Current screen mode not supported! >"}}) {
    SCOPED_TRACE(c.what);
    GameRig rig("", false, [&](MachineOptions& o) { o.has_graphics_mode = c.graphics; });
    if (!c.dwg.empty()) WriteFile(rig.folder / "TOBERICK.DWG", c.dwg);
    Row20Watch watch;
    watch.Attach(rig, c.message);
    EXPECT_NE(RunStartUp(rig), 0);
    ASSERT_GE(watch.first, 0) << "the message never showed on row 20";
    // Slightly under the four seconds, because the watch only samples at idles and can miss a
    // little at either end.
    EXPECT_GE(watch.last - watch.first, 3.9);
    // Then the plain text screen, and no farewell.
    EXPECT_EQ(rig.screen().mode(), ScreenMode::kText80);
    EXPECT_FALSE(rig.hm.TraceContains("Thanks for playing"));
  }
}

// Peak memory of this process, in kilobytes.
long PeakKilobytes() {
  // ru_maxrss is a high-water mark that never falls, so a difference of two readings shows only
  // growth beyond the earlier peak.
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(StartUp, AHugeOrSpecialDrawingFileIsRefusedWithoutReadingIt) {
  // The two kinds fail in different ways: reading a gigabyte would use up memory, while a plain
  // open of a FIFO with no writer would block for good.
  for (const char* kind : {"a gigabyte", "a FIFO"}) {
    SCOPED_TRACE(kind);
    GameRig rig("", false);
    const std::filesystem::path dwg = rig.folder / "TOBERICK.DWG";
    if (std::string(kind) == "a FIFO") {
      ASSERT_EQ(::mkfifo(dwg.c_str(), 0600), 0);
    } else {
      // The file begins with a well-formed drawing, so it is not a bad first line that gets it
      // refused.
      WriteFile(dwg, DwgText(SmallDrawingFile()));
      std::filesystem::resize_file(dwg, 1ULL << 30);  // sparse: nothing is written
    }
    Row20Watch watch;
    watch.Attach(rig, "< TOBERICK.DWG not found or corrupt! >");
    const long before = PeakKilobytes();
    EXPECT_NE(RunStartUp(rig), 0);
    EXPECT_GE(watch.first, 0) << "the message never showed on row 20";
    // The limit is 64 MB, or 65536 kilobytes; holding the whole file would add about 1048576.
    EXPECT_LT(PeakKilobytes() - before, 64 * 1024);
  }
}

TEST(StartUp, AHugeOrSpecialMusicFileIsRefusedWithoutReadingIt) {
  for (const char* kind : {"a gigabyte", "a FIFO"}) {
    SCOPED_TRACE(kind);
    GameRig rig("", false);
    const std::filesystem::path msc = rig.folder / "TOBERICK.MSC";
    if (std::string(kind) == "a FIFO") {
      ASSERT_EQ(::mkfifo(msc.c_str(), 0600), 0);
    } else {
      WriteFile(msc, "\"Tunes\"\r\n\"C\"\r\n");
      std::filesystem::resize_file(msc, 1ULL << 30);
    }
    const long before = PeakKilobytes();
    ReadMusicFile(*rig.game);
    EXPECT_EQ(rig.game->state.MscLines, 0);
    EXPECT_LT(PeakKilobytes() - before, 64 * 1024);
  }
}

TEST(StartUp, QuietHoldsTheMusicUntilTheDrawingFilesSoundReplacesIt) {
  struct Case {
    const char* command_line;
    float dwg_sound;
    bool first_heard, later_heard;
  };
  for (const Case& c : {Case{"please be quiet", 2, false, true}, Case{"", 0, true, false}}) {
    SCOPED_TRACE(c.command_line);
    GameRig rig(c.command_line);
    rig.WriteDataFiles(c.dwg_sound);
    rig.TimeTrace();
    StartUp(*rig.game);
    EXPECT_EQ(rig.state().SoundLevel, c.dwg_sound);
    // Just over one five-second period, so one later tick can fall due.
    rig.hm.Pass(5.2);
    rig.machine().ServePeriodic();
    const std::vector<double> heard = rig.TimesOf("music ");
    const bool first = !heard.empty() && heard.front() == 0;
    EXPECT_EQ(first, c.first_heard);
    // The tune at time 0 is not counted as a later one: with it, a single entry gives 1 > 1,
    // false; without it, 1 > 0, true.
    EXPECT_EQ(heard.size() > (first ? 1u : 0u), c.later_heard);
  }
}

TEST(StartUp, TheTitleStaysAtLeastSixSecondsAndTheMusicPlaysEveryFive) {
  GameRig rig;
  rig.WriteDataFiles();
  rig.TimeTrace();
  const double start = rig.hm.host.Now();
  StartUp(*rig.game);
  EXPECT_GE(rig.hm.host.Now() - start, 8.0);  // 6 seconds of title, then a 2-second pause
  // The version line shows on row 10 while the drawings load, and stays on row 25.
  EXPECT_TRUE(rig.hm.TraceContains("text 0 10 5 13 \"  " + rig.state().Title + "  \""));
  EXPECT_EQ(rig.state().Title.size(), 65u);
  EXPECT_EQ(rig.screen().ShownRowText(25).substr(0, 65), rig.state().Title);

  // Without a music file: random tunes, the first at once, then one every 5 seconds (a tick
  // that falls due inside the utility library's waits comes once they end).
  for (int n = 0; n < 300; ++n) {
    rig.machine().ServePeriodic();
    rig.machine().Idle();
  }
  std::vector<double> ticks = rig.TimesOf("music ");
  ASSERT_GE(ticks.size(), 4u);
  EXPECT_EQ(ticks[0], start);
  // Starts at the third tick, since the gap between the first two can be stretched by the waits
  // during start-up.
  for (std::size_t i = 2; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i] - ticks[i - 1], 5.0, 0.06);
}

}  // namespace
}  // namespace tob::game
