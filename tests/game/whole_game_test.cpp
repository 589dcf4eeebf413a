#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/run_game.h"
#include "game_rig.h"
#include "hosts/headless/script.h"
#include "hosts/headless/script_runner.h"
#include "temp_folder.h"

namespace tob::game {
namespace {

// A board on which the prince finds its way: a road along the top row from corner 1 and down
// column 6 to the castle, with a short branch beyond; orange only on the castle, so every orange
// spin takes the prince home once the road leads there.
std::vector<artplot::Record> RoadBoard() {
  std::vector<artplot::Record> r;
  r.push_back({600, 340});  // the background first
  r.push_back({-80, 0});
  r.push_back({2, 15});
  r.push_back({-55, 0});  // colour 7, the borders
  auto square = [&](int i, int j, int colour) {
    const int16_t x0 = int16_t(5 + 40 * i), y0 = int16_t(4 + 31 * j);
    const int16_t x1 = int16_t(x0 + 40), y1 = int16_t(y0 + 31);
    r.insert(r.end(), {{x0, y0}, {-32, 1}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}, {-32, 1}});
    r.insert(r.end(), {{int16_t(x0 + 20), int16_t(y0 + 15)}, {-80, 0}, {int16_t(colour), 7}});
  };
  const int kColours[] = {9, 10, 11, 12, 14};
  int n = 0;
  for (int i = 0; i <= 9; ++i) square(i, 0, kColours[n++ % 5]);
  for (int j = 1; j <= 4; ++j) square(6, j, kColours[n++ % 5]);
  square(6, 5, 13);
  return r;
}

constexpr const char* kPrinceAlone =
    "wait-row 24 \"Do you want the sound on\" 20\nkey enter\n"
    "wait-row 24 \"Do want to play\"\nkey enter\n"
    "wait-row 24 \"surprise locations\"\nkey enter\n"
    "wait-row 24 \"Player's name:\"\nkey enter\n"
    "wait-row 24 \"May Prince Toberick play too\"\nkey enter\n"
    "wait-row 24 \"It's your turn Prince Toberick.\"\n"
    "wait-row 4 \"[ TOBERICK TOP TEN SCOREBOX ]\" 3000\n"
    "expect-row 18 \"Prince Toberick\"\n"
    "wait-row 25 \"Play again (Y/n)?\" 30\n"
    "type n\n"
    "wait-row 5 \"Thanks for playing\" 20\n";

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One run of the program on the folder's files, fed by script; returns the exit status and
// leaves row 6 of the top-ten box (the best entry as read from the file) in best_row.
int RunProgram(const std::filesystem::path& folder, const std::string& script,
               std::string& best_row) {
  MachineOptions options = headless::HeadlessOptions();
  options.folder = folder;
  headless::HeadlessMachine hm(options);
  std::vector<headless::ScriptCommand> commands;
  std::string error;
  EXPECT_TRUE(headless::ParseScript(script, commands, error)) << error;
  headless::ScriptRunner runner("whole game", std::move(commands), folder);
  // Whoever watches the prince play closes each surprise window with Space.
  double last_space = -1;
  hm.host.SetIdleHook([&](Machine& m) {
    runner.OnIdle(m);
    Screen& screen = m.screen();
    if (screen.ShownRowText(4).find("TOP TEN SCOREBOX") != std::string::npos) {
      best_row = screen.ShownRowText(6);
    }
    const double now = m.clock().Monotonic();
    if (screen.ShownRowText(25).find("Press <SPACE> to continue") != std::string::npos &&
        !m.keyboard().HasKey() && now - last_space > 1) {
      m.keyboard().PushChar(' ');
      last_space = now;
    }
  });
  int status = 0;
  try {
    status = RunGame(hm.machine);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  status = runner.Finish(hm.machine, status);
  if (std::getenv("WHOLE_GAME_TRACE")) {
    std::ofstream out(std::getenv("WHOLE_GAME_TRACE"));
    for (const std::string& line : hm.trace_lines) out << line << "\n";
  }
  EXPECT_FALSE(runner.failed()) << runner.failure();
  return status;
}

// The prince plays a whole game alone, from the first key to the farewell; the table it won
// a place in is read back by the next run of the program in the same folder.
TEST(WholeGame, ThePrinceAloneWinsAndTheNextRunReadsTheTableBack) {
  const std::filesystem::path data = std::filesystem::path(TOBERICK_BINARY_DIR) / "data";
  if (!std::filesystem::exists(data / "TOBERICK.FON"))
    GTEST_SKIP() << "the data files are not built";
  const test::TempFolder temp_folder("toberick-game");
  const std::filesystem::path& folder = temp_folder.path();
  for (const char* name : {"TOBERICK.FON", "TOBERICK.MSC"}) {
    std::filesystem::copy_file(data / name, folder / name);
  }
  std::vector<testing::DwgEntry> drawings = testing::SmallDrawingFile();
  drawings[0].records = RoadBoard();
  testing::WriteFile(folder / "TOBERICK.DWG", testing::DwgText(drawings));

  std::string best_row;
  ASSERT_EQ(RunProgram(folder, kPrinceAlone, best_row), 0);
  const std::string table = ReadAll(folder / "TOBERICK.TOP");
  ASSERT_TRUE(table.starts_with("\"Prince Toberick\",")) << table;
  EXPECT_NE(table.find(",1,\"15JUN90\"\r\n"), std::string::npos) << table;
  const int score = std::stoi(table.substr(table.find(',') + 1));
  EXPECT_GE(score, 20);
  EXPECT_EQ(best_row.find("Score   0"), 7 + 15 + 2) << "an empty table before the first win";

  ASSERT_EQ(RunProgram(folder, kPrinceAlone, best_row), 0);
  char expected[64];
  std::snprintf(expected, sizeof expected, "Prince Toberick  Score %3d   Players 1   15JUN90",
                score);
  EXPECT_NE(best_row.find(expected), std::string::npos) << best_row;

  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace tob::game
