// toberick-tool walk: the game's walk on a grid file, call after call in one process.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "game/game_rig.h"
#include "temp_folder.h"

namespace tob::game::testing {
namespace {

// Exit code and combined output of one run; status stays -1 when the pipe fails to open or the
// tool ends by a signal.
struct ToolRun {
  int status;
  std::string output;
};

// The shell splits the arguments at spaces, and stderr joins stdout so that tests can search the
// output for error reasons.
ToolRun RunWalkTool(const std::string& arguments) {
  std::string command =
      std::string(TOBERICK_BINARY_DIR) + "/toberick-tool walk " + arguments + " 2>&1";
  ToolRun run{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  // pclose waits for the tool and returns a wait status, not an exit code. Reading to the end
  // comes first, so the tool never writes into a closed pipe.
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class WalkToolTest : public ::testing::Test {
 protected:
  std::string Grid(const std::string& text) {
    // The number keeps the grids of one test apart: the table of bad inputs writes its files
    // before the first run reads any.
    std::string path = (folder_ / ("grid" + std::to_string(++files_) + ".txt")).string();
    WriteFile(path, text);
    return path;
  }

 private:
  test::TempFolder temp_folder_{"toberick-walk"};
  const std::filesystem::path folder_ = temp_folder_.path();
  int files_ = 0;
};

// Row 5: the start (385,174) has blue to its right and to its left.
constexpr const char* kGrid =
    "00000000000000\n"
    "00000000000000\n"
    "00000000000000\n"
    "00000000000000\n"
    "00000000000000\n"
    "00000000A9A000\n"
    "00000000000000\n"
    "00000000000000\n"
    "00000000000000\n"
    "00000000000000\n"
    "00000000000000\n";

TEST_F(WalkToolTest, CallsRunInOrderAndCarryTheBestSquare) {
  std::string grid = Grid(kGrid);
  // Columns are 40 apart, so 345 is the left neighbour of 385. The second call depends on the
  // first one's result; the third passes 7,7 and gets it back.
  ToolRun run = RunWalkTool("--grid " + grid + " --call 20,10,385,174,0,0" +
                            " --call 20,11,385,174,0,0" + " --call 5,10,385,174,7,7");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output,
            // The left blue square ties with the right one and lies nearer the goal.
            "distance=1 to=345,174 message=\"\"\n"
            // Nothing purple: the best square of the call before, and 9.
            "distance=9 to=345,174 message=\"\"\n"
            "distance=5 to=7,7 message=\"< That's not the closest color! >\"\n");
}

TEST_F(WalkToolTest, BadInputIsRefusedWithAReason) {
  // A grid line takes 15 characters with its newline, so index 20 puts the G in the second line,
  // column 5.
  struct Case {
    std::string arguments;
    int status;
    std::string says;
  } cases[] = {
      {"--grid " + Grid("0000\n"), 1, "expected 11 lines"},
      {"--grid " + Grid(std::string(kGrid).replace(20, 1, "G")), 1, "not a hexadecimal digit"},
      {"--grid /nonexistent/grid.txt", 1, "cannot read"},
      {"--dwg /nonexistent/TOBERICK.DWG", 1, "TOBERICK.DWG"},
  };
  for (const Case& c : cases) {
    // This call is well formed, leaving the input file as the only cause of failure.
    ToolRun run = RunWalkTool(c.arguments + " --call 20,10,25,19,0,0");
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << ": " << run.output;
  }
  // Status 2 marks a bad command line, 1 bad data: here too few numbers, a number beyond 16 bits,
  // and no call at all.
  EXPECT_EQ(RunWalkTool("--grid " + Grid(kGrid) + " --call 20,10,25").status, 2);
  EXPECT_EQ(RunWalkTool("--grid " + Grid(kGrid) + " --call 20,10,25,19,0,99999").status, 2);
  EXPECT_EQ(RunWalkTool("--grid " + Grid(kGrid)).status, 2);
}

TEST(WalkToolShippedBoard, WalksTheBoardOfTheDrawingFile) {
  std::string dwg = std::string(TOBERICK_SOURCE_DIR) + "/data/TOBERICK.DWG";
  if (!std::filesystem::exists(dwg)) GTEST_SKIP() << "no shipped drawing file";
  ToolRun run = RunWalkTool("--dwg " + dwg + " --call 20,13,25,19,0,0");
  ASSERT_EQ(run.status, 0) << run.output;
  // The whole output must match, so a second line or any message fails too.
  EXPECT_TRUE(std::regex_match(
      run.output, std::regex("distance=([1-9]|10) to=[1-9][0-9]*,[1-9][0-9]* message=\"\"\n")))
      << run.output;
}

}  // namespace
}  // namespace tob::game::testing
