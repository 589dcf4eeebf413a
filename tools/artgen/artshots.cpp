// toberick-artshots: pictures of the shipped drawings for the README: the bare board, the title
// screen and the surprise window with each of the thirteen pictures and its two message lines,
// plotted in the order the game plots them.
//
// usage: toberick-artshots DATA_FOLDER OUT_FOLDER
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "artplot/drawing_library.h"
#include "artplot/plotter.h"
#include "fontmini/font_mini.h"
#include "game/game_state.h"
#include "platform/headless/headless_host.h"
#include "platform/screenshot/screenshot.h"

namespace {

using namespace tob;

struct Message {
  const char* file;
  std::string line1;
  int colour1;
  std::string line2;
  int colour2;
};

// The game's own lines for each surprise (the broken swing with a sample name and colour).
std::vector<Message> Messages() {
  return {
      {"surprise_01_wagon", "Your wagon has a broken wheel !", 13, "You must spin RED to fix it.",
       12},
      {"surprise_02_umbrella", "It's raining !  Too wet outside to play.", 11,
       "You must spin BLUE to clear the sky.", 10},
      {"surprise_03_swing", "Sorry Prince Toberick !  Your swing broke.", 11,
       "You must spin GREEN to fix it.", 9},
      {"surprise_04_cold", "It's too cold outside to play !", 15, "You'll have to skip a turn.", 2},
      {"surprise_05_puddle", "There's a big puddle in the way !", 6, "You'll have to skip a turn.",
       10},
      {"surprise_06_skunk", "There's a Skunk in your way !", 15, "You'll have to wait one turn.",
       14},
      {"surprise_07_castle", "You found King Toberick's castle !", 9, "You have two extra turns.",
       15},
      {"surprise_08_clover", "You've found a four leaf clover !", 13, "You get an extra turn.", 14},
      {"surprise_09_rabbit_foot", "You've found a lucky rabbit's foot !", 13,
       "You get an extra turn.", 12},
      {"surprise_10_rainbow", "You've found a beautiful rainbow !", 14,
       "That's worth an extra turn.", 11},
      {"surprise_11_horse_shoe", "You have found a lucky horse shoe !", 13,
       "An extra turn is your reward.", 15},
      {"surprise_12_penny", "You have found a lucky penny !", 14, "You've earned an extra turn.",
       13},
      {"surprise_13_ghost", "You have disturbed a ghost !", 15,
       "It has popped you to a new square.", 12},
  };
}

class Shots {
 public:
  Shots(const std::filesystem::path& data, std::filesystem::path out)
      : out_(std::move(out)), headless_(Options(data)) {
    FieldReader reader(machine().files(), "TOBERICK.DWG");
    entries_ = artplot::ReadWholeDrawingFile(reader, plotter_.defaults);
    screen().SetGraphicsMode(0, 0);
    screen().LoadPalette(game::kGamePalette.data());
    for (int16_t slot : {4, 5}) {
      int16_t s = slot;
      fontmini::LoadFont(machine(), font_, "TOBERICK.FON", s);
    }
  }

  void Plot(int entry) {
    const artplot::LoadedEntry& e = entries_.at(static_cast<std::size_t>(entry - 1));
    int16_t first = 0, last = e.header.count, error = 0;
    artplot::PlotDrawing(machine(), plotter_, first, last, e.records, error);
  }
  void Text(int row, int col, int colour, const std::string& text) {
    screen().SetTextColour(colour, 0);
    screen().Locate(row, col);
    screen().Print(text);
  }
  void Line(const std::string& text, int colour, int y) {
    int16_t slot = 4, out_x = 0, out_y = 0;
    fontmini::DrawTextInFont(machine(), font_, text, static_cast<int16_t>(colour), slot, 108,
                             static_cast<int16_t>(y), out_x, out_y);
  }
  bool Save(const std::string& name) {
    std::string error;
    if (!WriteScreenshot(machine(), out_ / (name + ".png"), error)) {
      std::fprintf(stderr, "toberick-artshots: %s\n", error.c_str());
      return false;
    }
    return true;
  }
  std::size_t pictures() const { return entries_.size() - 4; }
  int SlotOf(std::size_t entry) const { return entries_[entry - 1].slot; }

 private:
  static MachineOptions Options(const std::filesystem::path& data) {
    MachineOptions options = HeadlessOptions();
    options.folder = data;
    return options;
  }
  Machine& machine() { return headless_.machine; }
  Screen& screen() { return machine().screen(); }

  std::filesystem::path out_;
  HeadlessMachine headless_;
  artplot::Plotter plotter_;
  fontmini::FontMini font_;
  std::vector<artplot::LoadedEntry> entries_;
};

int Run(const std::filesystem::path& data, const std::filesystem::path& out) {
  Shots shots(data, out);
  shots.Plot(1);
  if (!shots.Save("board")) return 1;
  shots.Plot(2);
  shots.Plot(3);
  shots.Text(25, 1, 7, "TOBERICK  Version 1.7");
  if (!shots.Save("title")) return 1;
  const std::vector<Message> messages = Messages();
  for (std::size_t entry = 5; entry <= shots.pictures() + 4; ++entry) {
    int slot = shots.SlotOf(entry);
    if (slot < 1 || slot > 13) continue;
    const Message& m = messages[static_cast<std::size_t>(slot - 1)];
    shots.Plot(1);
    shots.Plot(2);
    shots.Plot(4);
    shots.Plot(static_cast<int>(entry));
    shots.Line(m.line1, m.colour1, 78);
    shots.Line(m.line2, m.colour2, 222);
    shots.Text(25, 24, 15, "Press <SPACE> to continue");
    if (!shots.Save(m.file)) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: toberick-artshots DATA_FOLDER OUT_FOLDER\n");
    return 2;
  }
  try {
    return Run(argv[1], argv[2]);
  } catch (const tob::MachineError& e) {
    std::fprintf(stderr, "toberick-artshots: %s\n", e.what());
    return 1;
  }
}
