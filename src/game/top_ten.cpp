#include "game/top_ten.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <vector>

#include "game/score_file.h"
#include "platform/errors.h"
#include "platform/files/files.h"

namespace tob::game {

namespace {

constexpr float kNameFieldScheme = 10;
constexpr float kMessageScheme = 10;  // white on black, as the move messages

constexpr const char* kTopFormat = "\\             \\  Score ###   Players #   \\     \\";
constexpr const char* kMonths = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
constexpr int kBest = 10;
// Not a code of the files: the other game's save has stopped (nothing changed for a while).
constexpr int16_t kDeviceTimeoutStuck = -kDeviceTimeout;

// A text left-aligned in a field of width characters, cut or padded with blanks.
std::string LeftField(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// A whole number right-aligned in width positions; one too wide is printed in full after "%".
std::string NumberField(double value, std::size_t width) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", std::nearbyint(value));
  std::string digits = buf;
  if (digits == "-0") digits = "0";
  if (digits.size() > width) return "%" + digits;
  return std::string(width - digits.size(), ' ') + digits;
}

std::string DateField(const Date& date) {
  char buf[16];
  const int month = (date.month >= 1 && date.month <= 12) ? date.month : 1;
  std::snprintf(buf, sizeof buf, "%02d%.3s%02d", date.day % 100, kMonths + 3 * (month - 1),
                ((date.year % 100) + 100) % 100);
  return buf;
}

std::string SaveFailureText(const std::string& file, int16_t error) {
  switch (error) {
    case kDeviceTimeoutStuck:
      return "< Another game stopped while saving " + file + ": this score was not saved >";
    case kBadFileMode:
      return "< " + file + " is not a plain file: it is left as it is, scores not saved >";
    case kDiskFull:
      return "< The disk is full: " + file + " keeps the old scores >";
    case kPermissionDenied:
    case kPathNotFound:
      return "< " + file + " cannot be written here: it keeps the old scores >";
    default:
      return "< " + file + " could not be written: it keeps the old scores >";
  }
}

// --- The box ----------------------------------------------------------------------------------

void Colour(Screen& screen, int colour) { screen.SetTextColour(colour, screen.text_background()); }

void PrintAt(Screen& screen, int row, int col, const std::string& text) {
  screen.Locate(row, col);
  screen.Print(text);
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

void DrawBox(Screen& screen, const std::string& title) {
  const std::string shadow = "\xB2\xB2";
  Colour(screen, 15);
  PrintAt(screen, 4, 4, "\xC9" + Repeat('\xCD', 54) + "\xBB");
  PrintAt(screen, 4, 18, title);
  for (int row = 5; row <= 19; ++row) {
    Colour(screen, 15);
    PrintAt(screen, row, 4, "\xBA" + Repeat(' ', 54) + "\xBA");
    Colour(screen, 8);
    screen.Print(shadow);
  }
  Colour(screen, 15);
  PrintAt(screen, 20, 4, "\xC8" + Repeat('\xCD', 54) + "\xBC");
  Colour(screen, 8);
  screen.Print(shadow);
  PrintAt(screen, 21, 6, Repeat('\xB2', 56));
}

// A comma would split the name into two fields on reading, a double quote would end it early.
void MakeStorable(std::string& name) {
  for (char& c : name) {
    if (c == ',') c = '\xAA';
    if (c == '"') c = '\'';
  }
}

}  // namespace

std::string AsideStamp(const Clock& clock) {
  const Date date = clock.Today();
  const int minutes = static_cast<int>(clock.TimeOfDay() / 60);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d", date.year % 10000, date.month % 100,
                date.day % 100, (minutes / 60) % 100, minutes % 60);
  return buf;
}

std::string FormatTopLine(const TopEntry& entry) {
  return LeftField(entry.TopName, 15) + "  Score " + NumberField(entry.TopScore, 3) +
         "   Players " + NumberField(entry.TopPlayers, 1) + "   " + LeftField(entry.TopDate, 7);
}

void TopTenBox(modules::Utility& util, InputState& input, float sound_level, TopTenTable& table,
               std::string& game_name, std::string& name, float players, int16_t win_score,
               int16_t& run_best) {
  Machine& machine = util.machine();
  Screen& screen = machine.screen();
  auto& entries = table.entries;

  if (table.TopFile.empty()) {
    table.TopFile = kScoreFile;
    table.TopFormat = kTopFormat;
  }

  TopEntry& winner = entries[0];
  if (!name.empty()) winner.TopName = name;
  winner.TopPlayers = players;
  winner.TopScore = win_score;
  winner.TopDate = DateField(machine.clock().Today());

  // Where the table lives is decided by the folder alone.
  const Files folder(
      table.TopFolder.empty() ? machine.files().FolderOf(table.TopFile) : table.TopFolder,
      machine.files().trace());
  const ScoreTableFile file(folder, table.TopFile);
  if (table.TopError == 0) table.TopError = file.Read(entries);

  game_name = "[ " + game_name + " TOP TEN SCOREBOX ]";
  DrawBox(screen, game_name);

  Colour(screen, 13);
  screen.SetCursorVisible(false);
  for (int i = kBest; i >= 1; --i)
    PrintAt(screen, 6 + kBest - i, 8, FormatTopLine(entries[static_cast<std::size_t>(i)]));

  Colour(screen, 14);
  PrintAt(screen, 17, 8, "Best current score:    " + NumberField(run_best, 3));
  if (entries[0].TopScore > entries[1].TopScore) {
    PrintAt(screen, 17, 8, "  YOU ARE ALSO IN THE TOP TEN!  ");
    util.Warble(2);  // sounds even with the game's sound off
  }

  Colour(screen, 13);
  PrintAt(screen, 18, 8, FormatTopLine(entries[0]));

  if (name.empty() && win_score != 0) {
    PrintAt(screen, 19, 8, "Please enter your name: ");
    int16_t max_len = 15, exit_code = 0, pos = 0;
    // Scheme 3 would be black letters, and on the graphics screen every text cell has a black
    // ground: the winner could not see the name being typed. The setup dialogue's name field
    // uses scheme 10, white on black; so does this one.
    LineEditor(util, input, sound_level, name, max_len, exit_code, 19, 32, pos, kNameFieldScheme);
    Colour(screen, 13);
    PrintAt(screen, 19, 8, Repeat(' ', 50));
  }
  MakeStorable(name);
  entries[0].TopName = name;

  if (win_score > entries[1].TopScore && win_score > run_best) {
    int16_t width = 80, key_char = 0;
    const TopEntries before = entries;
    const auto started = std::chrono::steady_clock::now();
    std::string activity = file.Activity();
    auto changed = started;
    ScoreSave saved = file.Save(entries, AsideStamp(machine.clock()), table.TopLockWait);
    // Another game is replacing the table (it takes a moment, much longer on a slow disk or
    // with many games finishing at once): the player is told and this one waits its turn while
    // the other's save goes on, up to a limit; one that has stopped is not waited for.
    int16_t busy = kDeviceTimeout;
    while (saved.error == kDeviceTimeout) {
      const auto now = std::chrono::steady_clock::now();
      if (std::string seen = file.Activity(); seen != activity) {
        activity = std::move(seen);
        changed = now;
      }
      const std::chrono::duration<double> waited = now - started, still = now - changed;
      if (waited.count() >= table.TopWaitLimit) break;
      if (still.count() >= table.TopStuckAfter) {
        busy = kDeviceTimeoutStuck;
        break;
      }
      std::string waiting = "< Another game is saving the scores: please wait >";
      util.FlashMessage(width, waiting, 25, key_char, sound_level, kMessageScheme);
      entries = before;
      saved = file.Save(entries, AsideStamp(machine.clock()), table.TopLockWait);
    }
    table.TopError = saved.error;
    std::string told;
    if (saved.error == kDeviceTimeout) {
      // Said each time: it passes.
      told = busy == kDeviceTimeoutStuck
                 ? SaveFailureText(table.TopFile, busy)
                 : "< Other games were saving " + table.TopFile + " for " +
                       std::to_string(static_cast<int>(std::lround(table.TopWaitLimit))) +
                       " s: this score was not saved >";
    } else if (saved.error != 0) {
      if (!table.TopSaveFailureShown) told = SaveFailureText(table.TopFile, saved.error);
      table.TopSaveFailureShown = true;
    } else if (!saved.kept_as.empty()) {
      told = "< Old scores unreadable: kept as " + saved.kept_as + " >";
    }
    if (!told.empty()) util.FlashMessage(width, told, 25, key_char, sound_level, kMessageScheme);
  }
  if (win_score > run_best) run_best = win_score;
}

}  // namespace tob::game
