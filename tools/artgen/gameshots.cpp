// toberick-gameshots: the README's pictures of a game on the shipped data files
// (docs/pictures/game-*.png): the title, the setup questions, the first turn, the surprise window
// of each kind, the winner, the top-ten box and the play-again question; and the first move with
// the player's aids (colour symbols, the spun colour's name, the hint) switched on. They show the
// board, so they are taken again whenever the board changes.
//
// Two people, Anna and Ben, play with the prince. A person's move is played as a child would
// play it: arrow keys along the squares to the nearest square of the spun colour, then Space.
// Games follow one another until every surprise has been met once.
//
// usage: toberick-gameshots DATA_FOLDER OUT_FOLDER
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/assist.h"
#include "game/board_geometry.h"
#include "game/closest_square.h"
#include "game/game.h"
#include "game/setup_dialogue.h"
#include "game/start_up.h"
#include "game/surprise_table.h"
#include "game/turns.h"
#include "game/winning.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/script.h"
#include "hosts/headless/script_runner.h"
#include "hosts/screenshot/screenshot.h"
#include "hosts/shared/offered_choices.h"

namespace {

using namespace tob;
namespace fs = std::filesystem;

// The setup, with a picture at every question; the prince joins as the third player.
constexpr const char* kSetup = R"(wait-row 24 "Do you want the sound on" 20
screenshot game-title.png
key enter
wait-row 24 "Do want to play"
screenshot game-setup-spin.png
type t
wait-row 24 "surprise locations"
screenshot game-setup-marks.png
type y
wait-row 24 "I'd like to know"
screenshot game-setup-intro.png
wait-row 24 "Player's name:"
type Anna
screenshot game-setup-name.png
key enter
wait-row 24 "Press the <KEY> for the color"
screenshot game-setup-colour.png
type p
wait-row 25 "Press the <KEY> for the corner"
screenshot game-setup-corner.png
type 2
wait-row 24 "Player's name:"
type Ben
key enter
wait-row 24 "Press the <KEY> for the color"
screenshot game-setup-colour-closed-up.png
type g
wait-row 25 "Press the <KEY> for the corner"
type 1
wait-row 24 "Player's name:"
key enter
wait-row 24 "May Prince Toberick play too"
screenshot game-setup-prince.png
key enter
)";

// A top-ten table with two earlier winners, so that the box shows more than zeros.
constexpr const char* kTopTen = "\"Anna\",62,3,\"02JUN90\"\r\n\"Ben\",48,2,\"11MAY90\"\r\n";

constexpr int kSurprises = game::kSurpriseCount;
constexpr int kCells = game::kBoardColumns * game::kBoardRows;
constexpr int kMaxGames = 300;  // every surprise turns up long before this
constexpr double kStartTime = 10 * 3600;

int CellOf(int x, int y) {
  return ((y - 19) / game::kCellHeight) * game::kBoardColumns + (x - 25) / game::kCellWidth;
}

// The keys a person presses to take the cursor from (fromX, fromY) to (toX, toY) over squares
// and confirm there: extended keys as negative scan codes, characters as themselves.
std::deque<int> KeysTo(const Screen& screen, int fromX, int fromY, int toX, int toY) {
  constexpr int kDx[4] = {40, -40, 0, 0}, kDy[4] = {0, 0, 31, -31};
  constexpr int kScan[4] = {scan::kRight, scan::kLeft, scan::kDown, scan::kUp};
  std::vector<int> previous(kCells, -2), key(kCells, 0);
  std::deque<int> queue{CellOf(fromX, fromY)};
  previous[queue.front()] = -1;
  while (!queue.empty()) {
    const int cell = queue.front();
    queue.pop_front();
    const int x = game::CellCentreX(cell % game::kBoardColumns);
    const int y = game::CellCentreY(cell / game::kBoardColumns);
    for (int k = 0; k < 4; ++k) {
      const int nx = x + kDx[k], ny = y + kDy[k];
      // The same limits as the game's cursor steps.
      if (nx < game::CellCentreX(0) || ny < game::CellCentreY(0) || nx > game::kRightEdge ||
          ny > game::kStepBottomEdge || !game::IsSquare(screen.GetPixel(nx, ny)))
        continue;
      const int next = CellOf(nx, ny);
      if (previous[next] != -2) continue;
      previous[next] = cell;
      key[next] = -kScan[k];
      queue.push_back(next);
    }
  }
  std::deque<int> keys;
  const int target = CellOf(toX, toY);
  if (previous[target] == -2) return keys;
  for (int cell = target; previous[cell] != -1; cell = previous[cell]) keys.push_front(key[cell]);
  keys.push_back(' ');
  return keys;
}

class Photographer {
 public:
  Photographer(headless::HeadlessMachine& hm, game::Game& game, fs::path out)
      : hm_(hm), game_(game), out_(std::move(out)) {}

  // The game's text lines as they are printed: whose turn, a move to make, a refusal.
  void OnTrace(const std::string& line) {
    if (!line.starts_with("text 0 ")) return;
    const game::GameState& s = game_.state;
    const bool person = s.Current != s.PrinceIndex;
    if (line.find("It's your turn") != std::string::npos) {
      playing_ = true;
      keys_.clear();
      move_ = false;
      spin_ = person;
    } else if (line.find("Move marker to nearest") != std::string::npos) {
      if (person && keys_.empty()) move_ = true;
    } else if (person && (line.find("< That's") != std::string::npos ||
                          line.find("< You") != std::string::npos)) {
      keys_.clear();
      move_ = true;
    }
  }

  void OnIdle(Machine& m) {
    const Screen& screen = m.screen();
    const game::GameState& s = game_.state;
    const double now = m.clock().Monotonic();
    if (!first_turn_) {
      first_turn_ = true;
      Snap("game-first-turn.png");
    }
    const game::Player& current = s.players[s.Current];
    const bool box_shown = screen.ShownRowText(4).find("TOP TEN SCOREBOX") != std::string::npos;
    if (!winner_ && current.X == 265 && current.Y == 174 && !box_shown) {
      // The congratulation is drawn a moment after the winning move.
      if (won_at_ < 0) {
        won_at_ = now;
      } else if (now - won_at_ > 2) {
        winner_ = true;
        Snap("game-winner.png");
      }
    }
    if (box_shown && !top_ten_) {
      top_ten_ = true;
      Snap("game-top-ten.png");
    }
    if (!aids_ && screen.ShownRowText(24).find("Move marker to nearest") != std::string::npos) {
      aids_ = true;
      Overlay& overlay = m.overlay();
      overlay.SetAid(Aid::kSymbols, true);
      overlay.SetAid(Aid::kHint, true);
      Snap("game-aids.png");
      overlay.SetAid(Aid::kSymbols, false);
      overlay.SetAid(Aid::kHint, false);
    }
    if (m.keyboard().HasKey()) return;

    const std::string row25 = screen.ShownRowText(25);
    if (row25.find("Press <SPACE> to continue") != std::string::npos) {
      if (now - last_space_ < 1) return;
      if (surprises_.insert(s.SurpriseCode).second) {
        char name[32];
        std::snprintf(name, sizeof name, "game-surprise-%02d.png", s.SurpriseCode);
        Snap(name);
      }
      m.keyboard().PushChar(' ');
      last_space_ = now;
    } else if (row25.find("Play again (Y/n)?") != std::string::npos) {
      if (++games_ == 1) Snap("game-play-again.png");
      const bool more = surprises_.size() < kSurprises && games_ < kMaxGames;
      m.keyboard().PushChar(more ? 'y' : 'n');
    } else if (spin_) {
      spin_ = false;
      m.keyboard().PushChar(13);
    } else if (move_) {
      move_ = false;
      PlanMove(m);
    } else if (!keys_.empty()) {
      const int k = keys_.front();
      keys_.pop_front();
      if (k < 0) {
        m.keyboard().PushExtended(static_cast<uint8_t>(-k));
      } else {
        m.keyboard().PushChar(static_cast<uint8_t>(k));
      }
    }
  }

  bool playing() const { return playing_; }
  bool complete() const { return surprises_.size() == kSurprises && winner_ && top_ten_; }

 private:
  // The square that passes the checks; when none does, any square of the colour, which the
  // game refuses before passing the turn.
  void PlanMove(Machine& m) {
    const Screen& screen = m.screen();
    const game::GameState& s = game_.state;
    int16_t x = 0, y = 0, distance = 0;
    bool found = game::FindPassingSquare(screen, s.FromX, s.FromY, s.CursorX, s.CursorY,
                                         s.CurrentColour, s.SpunColour, x, y, distance);
    for (int cell = 0; cell < kCells && !found; ++cell) {
      x = game::CellCentreX(cell % game::kBoardColumns);
      y = game::CellCentreY(cell / game::kBoardColumns);
      found = screen.GetPixel(x, y) == s.SpunColour;
    }
    if (found) keys_ = KeysTo(screen, s.CursorX, s.CursorY, x, y);
    if (keys_.empty()) {
      std::fprintf(stderr, "no way to a square of colour %d: ending the run\n", s.SpunColour);
      m.keyboard().PushChar(27);
    }
  }

  void Snap(const std::string& name) {
    std::string error;
    if (!screenshot::WriteShownScreenshot(hm_.machine, out_ / name, error,
                                          hosts::ChoiceBandBelow)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    }
  }

  headless::HeadlessMachine& hm_;
  game::Game& game_;
  fs::path out_;
  bool playing_ = false, spin_ = false, move_ = false;
  std::deque<int> keys_;
  std::set<int> surprises_;
  bool first_turn_ = false, winner_ = false, top_ten_ = false, aids_ = false;
  double won_at_ = -1, last_space_ = -1;
  int games_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: toberick-gameshots DATA_FOLDER OUT_FOLDER\n");
    return 2;
  }
  const fs::path data = argv[1], out = argv[2];
  std::string folder_name = (fs::temp_directory_path() / "toberick-gameshots-XXXXXX").string();
  if (mkdtemp(folder_name.data()) == nullptr) {
    std::fprintf(stderr, "no temporary folder\n");
    return 1;
  }
  const fs::path folder = folder_name;
  std::error_code error;
  fs::create_directories(out, error);
  for (const char* name : {"TOBERICK.DWG", "TOBERICK.FON", "TOBERICK.MSC"}) {
    if (!fs::copy_file(data / name, folder / name, error)) {
      std::fprintf(stderr, "%s: %s\n", (data / name).c_str(), error.message().c_str());
      fs::remove_all(folder, error);
      return 1;
    }
  }
  std::ofstream(folder / "TOBERICK.TOP", std::ios::binary) << kTopTen;

  MachineOptions options = headless::HeadlessOptions();
  options.folder = folder;
  options.start_time_of_day = kStartTime;
  int status = 0;
  {
    headless::HeadlessMachine hm(options);
    std::vector<headless::ScriptCommand> commands;
    std::string parse_error;
    if (!headless::ParseScript(kSetup, commands, parse_error)) {
      std::fprintf(stderr, "setup script: %s\n", parse_error.c_str());
      return 1;
    }
    headless::ScriptRunner runner("setup", std::move(commands), out);
    runner.set_shown_screenshots(true);
    auto game = std::make_unique<game::Game>(hm.machine);
    game::InstallAssists(*game);
    Photographer photographer(hm, *game, out);
    hm.machine.trace().SetSink([&](const std::string& line) {
      if (!photographer.playing()) {
        hm.trace_lines.push_back(line);
        runner.OnTraceLine(line);
      }
      photographer.OnTrace(line);
    });
    hm.host.SetIdleHook([&](Machine& m) {
      if (photographer.playing()) {
        photographer.OnIdle(m);
      } else {
        runner.OnIdle(m);
      }
    });
    try {
      game::StartUp(*game);
      game::SetupDialogue(*game);
      for (;;) {
        game::StartGame(*game);
        game::PlayTurnsUntilWin(*game);
        game::WinGame(*game);
      }
    } catch (const ProgramExit&) {
    }
    hm.machine.EnablePeriodic(false);
    hm.machine.SetPeriodicHandler(5, {});
    if (runner.failed()) {
      std::fprintf(stderr, "%s\n", runner.failure().c_str());
      status = 1;
    } else if (!photographer.complete()) {
      std::fprintf(stderr, "not every picture was taken\n");
      status = 1;
    }
  }
  fs::remove_all(folder, error);
  return status;
}
