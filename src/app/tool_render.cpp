// toberick-tool render: plots entries of a drawing file on one page of a headless machine with
// the game's palette and writes the picture as a PNG.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/number_option.h"
#include "app/tool_commands.h"
#include "app/tool_support.h"
#include "artplot/drawing_library.h"
#include "artplot/plotter.h"
#include "hosts/headless/headless_host.h"
#include "hosts/screenshot/screenshot.h"

namespace tob::tool {
namespace {

// Reads all entries of a drawing file, plots the chosen ones on a single headless screen and saves
// that screen. The arguments and every entry number are checked before anything is drawn, so a
// wrong number leaves no picture behind. Usage errors return 2, failures in reading, choosing or
// writing return 1.
int RenderUsage() {
  std::fprintf(stderr,
               "usage: toberick-tool render FILE --entries LIST -o OUT.png\n"
               "  LIST: entry numbers from 1, e.g. 1,2,3 or 1-4,9\n");
  return 2;
}

// Entry numbers count from 1.
bool ParseNumber(std::string_view text, int& out) {
  const std::optional<int> value = app::ParseNumberOption(text, 1, 999999);
  if (value) out = *value;
  return value.has_value();
}

// "1-4,9" -> 1 2 3 4 9, in the order given.
bool ParseEntryList(std::string_view list, std::vector<int>& out) {
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    // Without a comma the item is the whole rest, since substr accepts npos as a length, and the
    // emptied list ends the loop. The same happens after a final comma, so "1,2," reads as "1,2".
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    std::size_t dash = item.find('-');
    int lo = 0, hi = 0;
    if (dash == std::string_view::npos) {
      if (!ParseNumber(item, lo)) return false;
      // A single number is treated as a range of one.
      hi = lo;
    } else if (!ParseNumber(item.substr(0, dash), lo) || !ParseNumber(item.substr(dash + 1), hi) ||
               hi < lo) {
      return false;
    }
    // Repeats are kept: "1-3,2" gives 1 2 3 2, and entry 2 is plotted twice.
    for (int n = lo; n <= hi; ++n) out.push_back(n);
  }
  // An empty list counts as an error, which is how Render notices that --entries was not given.
  return !out.empty();
}

}  // namespace

int Render(int argc, char** argv) {
  std::string file, list, output;
  for (int i = 0; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--entries" && i + 1 < argc) {
      list = argv[++i];
    } else if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (file.empty() && !arg.starts_with("-")) {
      // Only the first bare word is the file; a second one, or an option without its value, ends
      // in the usage text.
      file = arg;
    } else {
      return RenderUsage();
    }
  }
  std::vector<int> numbers;
  if (file.empty() || output.empty() || !ParseEntryList(list, numbers)) return RenderUsage();

  const std::filesystem::path path(file);
  headless::HeadlessMachine headless(OptionsBeside(path));
  Machine& machine = headless.machine;

  artplot::Plotter plotter;
  std::vector<artplot::LoadedEntry> entries;
  try {
    FieldReader reader(machine.files(), path.filename().string());
    // The defaults read from the file go into the same plotter that draws the entries below.
    entries = artplot::ReadEveryEntry(reader, plotter.defaults);
  } catch (const MachineError& e) {
    std::fprintf(stderr, "toberick-tool render: %s: %s\n", file.c_str(), e.what());
    return 1;
  }
  // The upper bound can be checked only now that the file is read; the parser has already refused
  // numbers below 1, so n - 1 is a valid index further down.
  for (int n : numbers) {
    if (n > static_cast<int>(entries.size())) {
      std::fprintf(stderr, "toberick-tool render: %s has %zu entries, no entry %d\n", file.c_str(),
                   entries.size(), n);
      return 1;
    }
  }

  Screen& screen = machine.screen();
  UseGameScreen(screen);
  int16_t error_code = 0;
  // Nothing clears the screen between entries, so they build up one picture in the order of the
  // list.
  for (int n : numbers) {
    const artplot::LoadedEntry& entry = entries[n - 1];
    int16_t first = 0;
    int16_t last = entry.header.count;
    artplot::PlotDrawing(machine, plotter, first, last, entry.records, error_code);
  }

  std::string error;
  if (!screenshot::WriteScreenshot(machine, output, error)) {
    std::fprintf(stderr, "toberick-tool render: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace tob::tool
