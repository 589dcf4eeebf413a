// toberick-tool walk: runs the game's closest-square walk on a board read from a drawing file
// (its entry 1 plotted) or painted from a grid of cell colours, one call after another in the
// same process so that the walk's kept best square and tie flag carry over between calls.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/number_option.h"
#include "app/tool_commands.h"
#include "app/tool_support.h"
#include "artplot/drawing_library.h"
#include "artplot/plotter.h"
#include "game/closest_square.h"
#include "hosts/headless/headless_host.h"

namespace tob::tool {
namespace {

// At 40 x 31 pixels a cell, the grid covers 560 x 341 of the 640 x 350 screen, leaving a strip at
// the right and bottom.
constexpr int kGridRows = 11;
constexpr int kGridColumns = 14;

int WalkUsage() {
  std::fprintf(stderr,
               "usage: toberick-tool walk (--dwg FILE | --grid FILE) --call D,COLOUR,FROMX,FROMY,"
               "TOX,TOY [--call ...]\n"
               "  grid: %d lines of %d hexadecimal digits, the colour of each 40 x 31 cell\n",
               kGridRows, kGridColumns);
  return 2;
}

// The numbers stay in the order they are typed: D, COLOUR, FROMX, FROMY, TOX, TOY. Walk hands them
// on by index, so this order must match the usage line.
struct Call {
  int16_t values[6];
};

// The parser's limits are exactly those of int16_t, so the cast loses nothing. On failure out is
// left as it was.
bool ParseInt16(std::string_view text, int16_t& out) {
  const std::optional<int> value = app::ParseNumberOption(text, INT16_MIN, INT16_MAX);
  if (value) out = static_cast<int16_t>(*value);
  return value.has_value();
}

// Takes one field from the front on each pass. A false result may leave the first values already
// filled in, so the caller must drop the call.
bool ParseCall(std::string_view text, Call& call) {
  for (int i = 0; i < 6; ++i) {
    std::size_t comma = text.find(',');
    // Fields 0 to 4 must be followed by a comma and field 5 must not be. Five numbers therefore
    // fail at i = 4, and seven fail at i = 5.
    if ((i < 5) == (comma == std::string_view::npos)) return false;
    // For the last field comma is npos, and substr then takes all that remains.
    if (!ParseInt16(text.substr(0, comma), call.values[i])) return false;
    text = i < 5 ? text.substr(comma + 1) : std::string_view{};
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Paints the grid on the drawn page: each digit fills its whole cell, the rest stays 0.
bool PaintGrid(const std::string& file, Screen& screen, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file;
    return false;
  }
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // The file is opened in binary, so a line ending of CR LF leaves its CR here, which would make
    // the row one character too long.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // Blank lines at the end were dropped above and do not count. One in the middle does count, and
  // is refused by the width check even if the total is right.
  if (static_cast<int>(lines.size()) != kGridRows) {
    error = file + ": expected " + std::to_string(kGridRows) + " lines, found " +
            std::to_string(lines.size());
    return false;
  }
  for (int j = 0; j < kGridRows; ++j) {
    const std::string& row = lines[static_cast<std::size_t>(j)];
    if (static_cast<int>(row.size()) != kGridColumns) {
      error = file + ": line " + std::to_string(j + 1) + " must hold " +
              std::to_string(kGridColumns) + " hexadecimal digits";
      return false;
    }
    for (int i = 0; i < kGridColumns; ++i) {
      int colour = HexDigit(row[static_cast<std::size_t>(i)]);
      if (colour < 0) {
        error = file + ": line " + std::to_string(j + 1) + " has '" + row.substr(i, 1) +
                "', not a hexadecimal digit";
        return false;
      }
      // Both corners belong to the box, so neighbouring cells meet without overlap: the last one,
      // i = 13 and j = 10, covers x 520 to 559 and y 310 to 340. Cells are painted as they are
      // read, so a bad digit later in the file leaves the earlier ones on the page.
      screen.FilledBox(40 * i, 31 * j, 40 * i + 39, 31 * j + 30, colour);
    }
  }
  return true;
}

// Opens the drawing by its bare name, which works because Walk has built the machine with
// OptionsBeside for the same path.
bool PlotBoard(const std::string& file, Machine& machine, std::string& error) {
  artplot::Plotter plotter;
  std::vector<artplot::LoadedEntry> entries;
  const std::filesystem::path path(file);
  try {
    FieldReader reader(machine.files(), path.filename().string());
    // Reading goes through the whole file although only entry 1 is plotted. The defaults then hold
    // the last entry's box size, and the plotting starts from that.
    entries = artplot::ReadEveryEntry(reader, plotter.defaults);
  } catch (const MachineError& e) {
    error = file + ": " + e.what();
    return false;
  }
  if (entries.empty()) {
    error = file + ": no board drawing (entry 1)";
    return false;
  }
  // PlotDrawing takes these by reference and moves them, so they are local copies and the entry's
  // header stays intact.
  int16_t first = 0, last = entries[0].header.count, error_code = 0;
  artplot::PlotDrawing(machine, plotter, first, last, entries[0].records, error_code);
  return true;
}

}  // namespace

int Walk(int argc, char** argv) {
  std::string dwg, grid;
  std::vector<Call> calls;
  for (int i = 0; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A repeated --dwg or --grid fails the empty test and leads to the usage; --call may be
    // repeated.
    if (arg == "--dwg" && i + 1 < argc && dwg.empty()) {
      dwg = argv[++i];
    } else if (arg == "--grid" && i + 1 < argc && grid.empty()) {
      grid = argv[++i];
    } else if (arg == "--call" && i + 1 < argc) {
      Call call{};
      if (!ParseCall(argv[++i], call)) {
        std::fprintf(stderr, "toberick-tool walk: bad call '%s' (six whole numbers)\n", argv[i]);
        return 2;
      }
      calls.push_back(call);
    } else {
      return WalkUsage();
    }
  }
  // The two emptiness tests are equal when both files or neither were given, so exactly one board
  // source gets through.
  if (dwg.empty() == grid.empty() || calls.empty()) return WalkUsage();

  // PaintGrid opens its file directly by the full path; only a drawing is read through the
  // machine's file folder.
  headless::HeadlessMachine headless(dwg.empty() ? headless::HeadlessOptions()
                                                 : OptionsBeside(dwg));
  Machine& machine = headless.machine;
  Screen& screen = machine.screen();
  UseGameScreen(screen);

  std::string error;
  bool painted = grid.empty() ? PlotBoard(dwg, machine, error) : PaintGrid(grid, screen, error);
  if (!painted) {
    std::fprintf(stderr, "toberick-tool walk: %s\n", error.c_str());
    return 1;
  }

  // Must stay outside the loop: a fresh one for each call would lose what the walk keeps between
  // calls.
  game::WalkMemory memory;
  for (Call& call : calls) {
    int16_t* v = call.values;
    std::string message;
    game::ClosestSquare(screen, memory, v[0], v[1], v[2], v[3], v[4], v[5], message);
    // Printed after the call from the same array that was passed in, so these are the values the
    // walk left there.
    std::printf("distance=%d to=%d,%d message=\"%s\"\n", v[0], v[4], v[5], message.c_str());
  }
  return 0;
}

}  // namespace tob::tool
