// The computer player alone on the board the game ships with: whatever the spin mode and the
// seed, it has to reach the castle. The board picture is part of the rules (every move reads it
// back), so this is a test of the drawing file as much as of the game.
//
// TOBERICK_PRINCE_GAMES=N plays N seeds for each spin mode and prints the turn counts;
// TOBERICK_PRINCE_LOG=1 also prints every turn (start square, spins, messages).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/run_game.h"
#include "game_rig.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/script.h"
#include "hosts/headless/script_runner.h"
#include "temp_folder.h"

namespace tob::game {
namespace {

namespace fs = std::filesystem;

constexpr int kPrinceMarker = 1;  // alone, the prince takes the first colour, green
constexpr double kFirstStart = 10 * 3600;

struct PrinceGame {
  bool won = false;
  int turns = 0;
  double seconds = 0;            // the game's clock, from the start to the end
  std::vector<std::string> log;  // one line a turn, when asked for
};

std::string CellName(int x, int y) {
  return "(" + std::to_string((x - 25) / 40) + "," + std::to_string((y - 19) / 31) + ")";
}

// Where the prince's marker stands: the cell whose centre shows its colour.
std::string MarkerCell(const Screen& screen) {
  for (int j = 0; j < kBoardRows; ++j) {
    for (int i = 0; i < kBoardColumns; ++i) {
      if (screen.GetPixel(CellCentreX(i), CellCentreY(j)) == kPrinceMarker) {
        return CellName(CellCentreX(i), CellCentreY(j));
      }
    }
  }
  return "(?)";
}

// One run of the program on the shipped data files with the prince as the only player, until it
// wins or has begun more than turn_limit turns.
PrinceGame PlayPrinceAlone(double start_time, char spin_key, int turn_limit, bool log,
                           int pace = 1) {
  const fs::path data = fs::path(TOBERICK_BINARY_DIR) / "data";
  const test::TempFolder temp_folder("toberick-prince");
  const fs::path& folder = temp_folder.path();
  for (const char* name : {"TOBERICK.DWG", "TOBERICK.FON", "TOBERICK.MSC"}) {
    fs::copy_file(data / name, folder / name);
  }
  MachineOptions options = headless::HeadlessOptions();
  options.folder = folder;
  options.start_time_of_day = start_time;
  options.mouse_vector = MouseVector::kNone;
  headless::HeadlessMachine hm(options);

  const std::string setup = std::string("wait-row 24 \"Do you want the sound on\" 20\ntype n\n") +
                            "wait-row 24 \"Do want to play\"\ntype " + spin_key + "\n" +
                            "wait-row 24 \"surprise locations\"\nkey enter\n"
                            "wait-row 24 \"Player's name:\"\nkey enter\n"
                            "wait-row 24 \"May Prince Toberick play too\"\nkey enter\n"
                            "wait-row 24 \"It's your turn Prince Toberick.\"\n";
  std::vector<headless::ScriptCommand> commands;
  std::string error;
  EXPECT_TRUE(headless::ParseScript(setup, commands, error)) << error;
  headless::ScriptRunner runner("prince", std::move(commands), folder);

  PrinceGame game;
  std::string turn_line;
  bool set_up = false;
  auto end_turn_line = [&] {
    if (log && !turn_line.empty()) game.log.push_back(turn_line);
    turn_line.clear();
  };
  Machine& machine = hm.machine;
  // Turns, spins and messages as the game prints them; nothing is kept but the turn lines.
  machine.trace().SetSink([&](const std::string& line) {
    if (!set_up) hm.trace_lines.push_back(line);
    if (!line.starts_with("text 0 ")) return;
    const Screen& screen = machine.screen();
    if (line.find("It's your turn Prince Toberick.") != std::string::npos) {
      set_up = true;
      end_turn_line();
      ++game.turns;
      char text[32];
      std::snprintf(text, sizeof text, "turn %d at %s:", game.turns, MarkerCell(screen).c_str());
      turn_line = text;
    } else if (line.find("Move marker to nearest") != std::string::npos) {
      char text[16];
      std::snprintf(text, sizeof text, " spun %d", screen.GetPixel(592, 82));
      turn_line += text;
    } else if (line.find("< ") != std::string::npos ||
               line.find("King Toberick") != std::string::npos) {
      turn_line += ' ';
      turn_line.append(line, line.find('"'));
    } else if (line.find("Press <SPACE> to continue") != std::string::npos) {
      turn_line += " surprise";
    }
  });

  double last_space = -1;
  hm.host.SetIdleHook([&](Machine& m) {
    if (!set_up) runner.OnIdle(m);
    // Ends the run wherever the game is; the game's own end comes the same way.
    if (game.turns > turn_limit) throw ProgramExit{0};
    const Screen& screen = m.screen();
    const double now = m.clock().Monotonic();
    if (m.keyboard().HasKey()) return;
    if (screen.ShownRowText(25).find("Press <SPACE> to continue") != std::string::npos &&
        now - last_space > 1) {
      m.keyboard().PushChar(' ');
      last_space = now;
    } else if (screen.ShownRowText(25).find("Play again (Y/n)?") != std::string::npos) {
      game.won = true;
      m.keyboard().PushChar('n');
    }
  });
  machine.host_choices().computer_pace = pace;
  try {
    RunGame(machine);
  } catch (const ProgramExit&) {
  }
  game.seconds = machine.clock().Monotonic();
  EXPECT_FALSE(runner.failed()) << runner.failure();
  end_turn_line();
  if (!game.won) game.turns = -1;

  return game;
}

bool DataFilesBuilt() {
  return fs::exists(fs::path(TOBERICK_BINARY_DIR) / "data" / "TOBERICK.DWG") &&
         fs::exists(fs::path(TOBERICK_BINARY_DIR) / "data" / "TOBERICK.FON");
}

// Spin modes by the key that chooses them, with the turn bound a won game must keep to.
struct Mode {
  char key;
  int turn_bound;
};
constexpr Mode kModes[] = {{'s', 400}, {'d', 250}, {'t', 150}};

TEST(PrinceOnShippedBoard, ReachesTheCastleInEverySpinMode) {
  if (!DataFilesBuilt()) GTEST_SKIP() << "the data files are not built";
  for (const Mode& mode : kModes) {
    for (int seed = 0; seed < 2; ++seed) {
      const double start = kFirstStart + 997 * seed;
      const PrinceGame game = PlayPrinceAlone(start, mode.key, mode.turn_bound, false);
      EXPECT_TRUE(game.won) << "spin mode " << mode.key << ", start time " << start
                            << ": no win in " << mode.turn_bound << " turns";
    }
  }
}

// "Prince plays faster": the same game, move for move, in a good deal less of the clock.
TEST(PrinceOnShippedBoard, PlayingFasterChangesNothingItDecides) {
  if (!DataFilesBuilt()) GTEST_SKIP() << "the data files are not built";
  const PrinceGame own_pace = PlayPrinceAlone(kFirstStart, 't', 150, true);
  const PrinceGame four_times = PlayPrinceAlone(kFirstStart, 't', 150, true, 4);
  ASSERT_TRUE(own_pace.won);
  EXPECT_EQ(four_times.log, own_pace.log);
  EXPECT_LT(four_times.seconds, own_pace.seconds * 0.6)
      << own_pace.seconds << " s at its own pace, " << four_times.seconds
      << " s four times as fast";
}

// The numbers behind the bounds above, over as many games as asked for: every game is won within
// 3000 turns, and half of them within the mode's bound.
TEST(PrinceOnShippedBoard, TurnCountsOnRequest) {
  const char* games_text = std::getenv("TOBERICK_PRINCE_GAMES");
  if (games_text == nullptr || !DataFilesBuilt()) GTEST_SKIP() << "TOBERICK_PRINCE_GAMES not set";
  const int games = std::max(1, std::atoi(games_text));
  const bool log = std::getenv("TOBERICK_PRINCE_LOG") != nullptr;
  for (const Mode& mode : kModes) {
    std::vector<int> turns;
    int lost = 0;
    for (int seed = 0; seed < games; ++seed) {
      const PrinceGame game = PlayPrinceAlone(kFirstStart + 997 * seed, mode.key, 3000, log);
      for (const std::string& line : game.log)
        std::printf("%c %d %s\n", mode.key, seed, line.c_str());
      if (game.won) {
        turns.push_back(game.turns);
      } else {
        ++lost;
      }
    }
    std::sort(turns.begin(), turns.end());
    std::printf("spin %c: %zu won, %d not won in 3000 turns", mode.key, turns.size(), lost);
    if (!turns.empty()) {
      std::printf("; turns min %d, median %d, max %d", turns.front(), turns[turns.size() / 2],
                  turns.back());
    }
    std::printf("\n");
    EXPECT_EQ(lost, 0) << "spin mode " << mode.key;
    if (!turns.empty()) {
      EXPECT_LE(turns[turns.size() / 2], mode.turn_bound) << "spin mode " << mode.key;
    }
  }
}

}  // namespace
}  // namespace tob::game
