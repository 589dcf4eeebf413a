#pragma once
// A game on a headless machine, in a folder of its own, with the helpers the game's tests share:
// a painted test board, data files written from text, and a script fed while the game runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fon/ne_writer.h"
#include "game/game.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/script.h"
#include "hosts/headless/script_runner.h"
#include "temp_folder.h"

namespace tob::game::testing {

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// One drawing-file entry in the file's own layout.
struct DwgEntry {
  std::string name = "Entry";
  float sound = 2;
  std::vector<artplot::Record> records;
};

inline std::string DwgText(const std::vector<DwgEntry>& entries) {
  std::string text;
  for (const DwgEntry& entry : entries) {
    text += "\"A drawing\"\r\n";
    text += std::to_string(entry.records.size()) + "," + std::to_string(entry.sound) +
            ",20,20,\"note\",\"" + entry.name + "\"\r\n";
    for (const artplot::Record& r : entry.records) {
      text += std::to_string(r.x) + "," + std::to_string(r.y) + ",";
    }
    text += "-30,-30,<END>\r\n";
  }
  return text;
}

// The four fixed entries and one picture of each surprise, every one a few harmless points.
inline std::vector<DwgEntry> SmallDrawingFile(float sound = 2) {
  static const char* kNames[] = {"Broken Red Wagon",
                                 "Umbrella Day",
                                 "Broken Swing",
                                 "Too cold outside",
                                 "Mud Puddle",
                                 "Skunk Block",
                                 "Toberick's Castle",
                                 "Four Leaf Clover",
                                 "Lucky Rabbit",
                                 "RainBow",
                                 "Lucky Horse Shoe",
                                 "Lucky Penny",
                                 "Ghost"};
  std::vector<DwgEntry> entries(4);
  entries[0].sound = sound;
  for (auto& e : entries) e.records = {{10, 10}, {20, 20}};
  for (const char* name : kNames)
    entries.push_back(
        DwgEntry{.name = name, .sound = 2, .records = {{1, 1}, {2, 2}, {3, 3}, {4, 4}}});
  return entries;
}

inline constexpr int kTestGoalI = 6, kTestGoalJ = 5;

// The colour of cell (i, j) of the test board: board colours in a pattern, the orange goal,
// two cells that are not squares.
inline int TestBoardColour(int i, int j) {
  if (i == kTestGoalI && j == kTestGoalJ) return 13;
  if ((i == 3 && j == 3) || (i == 9 && j == 6)) return 2;
  return 9 + (i + 2 * j) % 6;
}

// Paints the test board on the drawn page: background 2, every cell a box bordered in 7.
inline void PaintTestBoard(Screen& screen,
                           const std::function<int(int, int)>& colour = TestBoardColour) {
  screen.FilledBox(0, 0, 639, 349, 2);
  for (int i = 0; i < 13; ++i) {
    for (int j = 0; j < 10; ++j) {
      int c = colour(i, j);
      if (c == 2) continue;
      screen.FilledBox(40 * i + 6, 31 * j + 4, 40 * i + 44, 31 * j + 34, 7);
      screen.FilledBox(40 * i + 7, 31 * j + 5, 40 * i + 43, 31 * j + 33, c);
    }
  }
}

struct GameRig {
  explicit GameRig(std::string command_line = "", bool with_mouse = false,
                   const std::function<void(MachineOptions&)>& adjust = {})
      : hm(Options(folder, std::move(command_line), with_mouse, adjust)),
        game(std::make_unique<Game>(hm.machine)) {}
  ~GameRig() {
    hm.machine.EnablePeriodic(false);
    hm.machine.SetPeriodicHandler(5, {});
  }

  static MachineOptions Options(const std::filesystem::path& folder, std::string command_line,
                                bool with_mouse,
                                const std::function<void(MachineOptions&)>& adjust) {
    MachineOptions options = headless::HeadlessOptions();
    options.folder = folder;
    options.command_line = std::move(command_line);
    if (!with_mouse) options.mouse_vector = MouseVector::kNone;
    if (adjust) adjust(options);
    return options;
  }

  Machine& machine() { return hm.machine; }
  GameState& state() { return game->state; }
  Screen& screen() { return hm.machine.screen(); }

  // A font file of five small fonts whose characters are solid boxes 5 pixels wide.
  void WriteTestFont() {
    std::vector<fontmini::RasterFont> fonts;
    for (int n = 0; n < 5; ++n) {
      fontmini::RasterFont font;
      font.face_name = "Test";
      font.pixel_height = font.ascent = 8 + n;
      font.first_char = 32;
      for (int c = 32; c <= 255; ++c) {
        fontmini::RasterGlyph glyph;
        glyph.width = c == 32 ? 3 : 5;
        glyph.pixels.assign(static_cast<std::size_t>(glyph.width * font.pixel_height), c != 32);
        font.glyphs.push_back(glyph);
      }
      fonts.push_back(font);
    }
    std::vector<uint8_t> bytes = fontmini::BuildFontFile("TESTFONT", "Test fonts", fonts);
    WriteFile(folder / "TOBERICK.FON", std::string(bytes.begin(), bytes.end()));
  }

  // The data files a start-up needs: the small drawing file and the test font.
  void WriteDataFiles(float sound = 2) {
    WriteFile(folder / "TOBERICK.DWG", DwgText(SmallDrawingFile(sound)));
    WriteTestFont();
  }

  // A graphics screen with the game palette and the test board on page 0.
  void ShowTestBoard() {
    screen().SetGraphicsMode(0, 0);
    std::copy(kGamePalette.begin(), kGamePalette.end(), game->util.shared.Palette.begin());
    screen().LoadPalette(game->util.shared.Palette.data());
    PaintTestBoard(screen());
  }

  // Feeds a script (the headless language) while the game runs; a failed expectation ends the
  // run and is reported by Finish().
  void Feed(const std::string& script) {
    std::vector<headless::ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(headless::ParseScript(script, commands, error)) << error;
    runner = std::make_unique<headless::ScriptRunner>("test", std::move(commands), folder);
    // The script's trace commands look at the whole run, the lines before it too.
    for (const std::string& line : hm.trace_lines) runner->OnTraceLine(line);
    hm.machine.trace().SetSink([this](const std::string& line) { Keep(line); });
    hm.host.SetIdleHook([this](Machine& m) { runner->OnIdle(m); });
  }

  // Runs step until it returns or the program ends; returns the exit status (-1: returned).
  int Run(const std::function<void()>& step) {
    int status = -1;
    try {
      step();
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    if (runner) {
      int finished = runner->Finish(hm.machine, status < 0 ? 0 : status);
      EXPECT_FALSE(runner->failed()) << runner->failure();
      if (runner->failed()) return finished;
    }
    return status;
  }

  // Trace lines from now on also note the virtual time they were written at.
  void TimeTrace() {
    timed_ = true;
    hm.machine.trace().SetSink([this](const std::string& line) { Keep(line); });
  }
  void Keep(const std::string& line) {
    hm.trace_lines.push_back(line);
    if (timed_) trace_times.push_back(hm.host.Now());
    if (runner) runner->OnTraceLine(line);
  }
  std::vector<double> TimesOf(const std::string& prefix) const {
    std::vector<double> times;
    for (std::size_t i = 0; i < trace_times.size(); ++i) {
      if (hm.trace_lines[hm.trace_lines.size() - trace_times.size() + i].starts_with(prefix)) {
        times.push_back(trace_times[i]);
      }
    }
    return times;
  }

  int CountTrace(const std::string& text) const {
    int n = 0;
    for (const std::string& line : hm.trace_lines) n += line.find(text) != std::string::npos;
    return n;
  }

  test::TempFolder temp_folder{"toberick-game"};
  const std::filesystem::path folder = temp_folder.path();
  headless::HeadlessMachine hm;
  std::unique_ptr<Game> game;
  std::unique_ptr<headless::ScriptRunner> runner;
  bool timed_ = false;
  std::vector<double> trace_times;
};

}  // namespace tob::game::testing
