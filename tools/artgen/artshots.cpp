// toberick-artshots: pictures of the shipped drawings for the README: the bare board, the title
// screen and the surprise window with each of the thirteen pictures and its two message lines,
// plotted in the order the game plots them.
//
// usage: toberick-artshots DATA_FOLDER OUT_FOLDER
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "artplot/drawing_library.h"
#include "artplot/plotter.h"
#include "fontmini/font_mini.h"
#include "game/board.h"
#include "game/game_state.h"
#include "game/surprise_table.h"
#include "hosts/headless/headless_host.h"
#include "hosts/screenshot/screenshot.h"

namespace {

using namespace tob;

// Draws entries of the drawing file on a headless machine and saves the screen as PNG files, or
// with --lines just prints the message table. Run drives one Shots object, whose plots pile up on
// a single screen, so the order of calls decides what covers what. Entries are numbered from 1:
// the first four are the board and the fixed parts of the screens, and the later ones are surprise
// pictures. A picture's slot, not its place in the file, picks its Message.
struct Message {
  std::string file;
  std::string line1;
  int colour1;
  std::string line2;
  int colour2;
};

// The pictures' file names, in surprise order.
constexpr std::array<const char*, game::kSurpriseCount> kPictureNames = {
    "wagon",  "umbrella",    "swing",   "cold",       "puddle", "skunk", "castle",
    "clover", "rabbit_foot", "rainbow", "horse_shoe", "penny",  "ghost"};

// The game's own lines for each surprise, from its table; the broken swing with a sample name and
// colour drawn.
std::vector<Message> Messages(const std::string& finder = "Prince Toberick",
                              const std::string& colour_name = "GREEN") {
  std::vector<Message> messages;
  // Codes count from 1 and kPictureNames from 0, so code 3 takes element 2 and gives
  // surprise_03_swing.
  for (int code = 1; code <= game::kSurpriseCount; ++code) {
    const game::SurpriseKind& kind = game::SurpriseKindOf(code);
    const game::SurpriseLines lines = game::LinesOf(kind, finder, colour_name);
    char file[64];
    std::snprintf(file, sizeof file, "surprise_%02d_%s", code,
                  kPictureNames[static_cast<std::size_t>(code - 1)]);
    int colour2 = kind.colour2;
    // This kind has no fixed colour for its second line, so the colour is looked up by name among
    // the board colours. A name that matches none leaves the first board colour.
    if (kind.required_colour == game::kRandomColourRequired) {
      colour2 = game::kFirstBoardColour;
      for (int c = game::kFirstBoardColour; c <= game::kLastBoardColour; ++c) {
        if (colour_name == game::BoardColourName(c)) colour2 = c;
      }
    }
    messages.push_back({file, lines.line1, kind.colour1, lines.line2, colour2});
  }
  return messages;
}

class Shots {
 public:
  Shots(const std::filesystem::path& data, std::filesystem::path out)
      : out_(std::move(out)), headless_(Options(data)) {
    // The machine was given the data folder in the initialiser list, so its files can be read from
    // here on. The entries are read with the defaults of the same plotter that Plot uses later.
    FieldReader reader(machine().files(), "TOBERICK.DWG");
    entries_ = artplot::ReadWholeDrawingFile(reader, plotter_.defaults);
    screen().SetGraphicsMode(0, 0);
    screen().LoadPalette(game::kGamePalette.data());
    // Slot 4 is the one Line draws with.
    for (int16_t slot : {4, 5}) {
      int16_t s = slot;
      fontmini::LoadFont(machine(), font_, "TOBERICK.FON", s);
    }
  }

  // Takes an entry number from 1. Entry 0 becomes a huge index after the cast, so at() throws for
  // it just as for a number past the end.
  void Plot(int entry) {
    const artplot::LoadedEntry& e = entries_.at(static_cast<std::size_t>(entry - 1));
    int16_t first = 0, last = e.header.count, error = 0;
    artplot::PlotDrawing(machine(), plotter_, first, last, e.records, error);
  }
  // Places text by character row and column on background 0, while Line uses the loaded font at a
  // pixel height and a fixed left edge of 108.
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
    // The extension is appended to the name, which therefore must come without one.
    if (!screenshot::WriteScreenshot(machine(), out_ / (name + ".png"), error)) {
      std::fprintf(stderr, "toberick-artshots: %s\n", error.c_str());
      return false;
    }
    return true;
  }
  // Leaves out the four fixed entries: with 17 entries read this is 13, and Run visits entries 5
  // to 17.
  std::size_t pictures() const { return entries_.size() - 4; }
  // The index is not checked here, so the caller must keep entry between 1 and the number read.
  int SlotOf(std::size_t entry) const { return entries_[entry - 1].slot; }

 private:
  // Static because it runs in the constructor's initialiser list, before the machine exists.
  static MachineOptions Options(const std::filesystem::path& data) {
    MachineOptions options = headless::HeadlessOptions();
    options.folder = data;
    return options;
  }
  Machine& machine() { return headless_.machine; }
  Screen& screen() { return machine().screen(); }

  std::filesystem::path out_;
  headless::HeadlessMachine headless_;
  artplot::Plotter plotter_;
  fontmini::FontMini font_;
  std::vector<artplot::LoadedEntry> entries_;
};

int Run(const std::filesystem::path& data, const std::filesystem::path& out) {
  Shots shots(data, out);
  shots.Plot(1);
  if (!shots.Save("board")) return 1;
  // The board from the first shot is still on the screen, and the title parts go over it.
  shots.Plot(2);
  shots.Plot(3);
  shots.Text(25, 1, 7, "TOBERICK  Version 1.7");
  if (!shots.Save("title")) return 1;
  const std::vector<Message> messages = Messages();
  for (std::size_t entry = 5; entry <= shots.pictures() + 4; ++entry) {
    int slot = shots.SlotOf(entry);
    // Slots outside the surprise codes have no message lines, so those entries are passed over;
    // the check also keeps the index below within the table.
    if (slot < 1 || slot > game::kSurpriseCount) continue;
    const Message& m = messages[static_cast<std::size_t>(slot - 1)];
    // Starting again from the board puts the window and the new picture on top of what the last
    // shot left. Entry 4 takes the place that entry 3 had in the title.
    shots.Plot(1);
    shots.Plot(2);
    shots.Plot(4);
    shots.Plot(static_cast<int>(entry));
    shots.Line(m.line1, m.colour1, 78);
    shots.Line(m.line2, m.colour2, 222);
    shots.Text(25, 24, 15, "Press <SPACE> to continue");
    // The first failed save ends the run; pictures already written stay.
    if (!shots.Save(m.file)) return 1;
  }
  return 0;
}

}  // namespace

// code|line 1|colour 1|line 2|colour 2 for each surprise, for the font's picture maker.
int PrintLines(const std::string& finder, const std::string& colour_name) {
  // Raised before each print, so the first line reads 01 and the numbers match the surprise codes.
  // No machine or data folder is needed for this.
  int code = 0;
  for (const Message& m : Messages(finder, colour_name)) {
    std::printf("%02d|%s|%d|%s|%d\n", ++code, m.line1.c_str(), m.colour1, m.line2.c_str(),
                m.colour2);
  }
  return 0;
}

int main(int argc, char** argv) {
  // Tested before the count of three, since this form has one argument more. Four arguments
  // without --lines fall through to the usage text.
  if (argc == 4 && std::string(argv[1]) == "--lines") return PrintLines(argv[2], argv[3]);
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: toberick-artshots DATA_FOLDER OUT_FOLDER\n"
                 "       toberick-artshots --lines FINDER COLOUR_NAME\n");
    return 2;
  }
  // A machine error ends with status 1, like a failed save; status 2 is kept for wrong usage.
  try {
    return Run(argv[1], argv[2]);
  } catch (const tob::MachineError& e) {
    std::fprintf(stderr, "toberick-artshots: %s\n", e.what());
    return 1;
  }
}
