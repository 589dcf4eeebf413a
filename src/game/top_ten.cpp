#include "game/top_ten.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"

namespace tob::game {

namespace {

constexpr float kNameFieldScheme = 10;

constexpr const char* kTopFormat = "\\             \\  Score ###   Players #   \\     \\";
constexpr const char* kMonths = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
constexpr int kBest = 10;
// A score file is ten short lines; anything past this is not a score file.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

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

// --- Reading the score file ---------------------------------------------------------------

std::vector<std::string> SplitLines(const std::string& data) {
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == '\x1A') break;  // Ctrl+Z ends a DOS text file
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
      pending = false;
    } else {
      line.push_back(c);
      pending = true;
    }
  }
  if (pending) lines.push_back(line);
  return lines;
}

// The fields of one line: a quoted field runs to the next quote (what follows it up to the
// comma is dropped); an unquoted one runs to the comma and loses its trailing blanks.
bool SplitFields(std::string_view line, std::vector<std::string>& fields) {
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::string field;
    if (i < line.size() && line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      field = std::string(line.substr(i + 1, close - i - 1));
      i = line.find(',', close + 1);
    } else {
      const std::size_t comma = line.find(',', i);
      field = std::string(
          line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i));
      const std::size_t end = field.find_last_not_of(' ');
      field.erase(end == std::string::npos ? 0 : end + 1);
      i = comma;
    }
    fields.push_back(std::move(field));
    if (i == std::string_view::npos) return true;
    ++i;  // past the comma
  }
}

bool ParseNumber(const std::string& text, float& value) {
  if (text.empty()) {
    value = 0;  // an empty number field reads as 0
    return true;
  }
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return false;
  const float narrowed = static_cast<float>(parsed);
  if (!std::isfinite(narrowed)) return false;
  value = narrowed;
  return true;
}

// One line of the file as this box writes it: name, score, players, date.
int ParseEntry(const std::string& line, TopEntry& entry) {
  std::vector<std::string> fields;
  if (!SplitFields(line, fields) || fields.size() != 4) return kInputPastEnd;
  TopEntry parsed;
  parsed.TopName = fields[0];
  parsed.TopDate = fields[3];
  if (!ParseNumber(fields[1], parsed.TopScore) || !ParseNumber(fields[2], parsed.TopPlayers))
    return kTypeMismatch;
  entry = std::move(parsed);
  return 0;
}

// Reads entries 10 down to 1 until the first line that fails; the entries not read keep what
// they held. The failure's code is left in TopError.
void ReadTable(Files& files, TopTenTable& table) {
  try {
    BinaryFile file(files, table.TopFile);
    std::string data(static_cast<std::size_t>(std::min<uint64_t>(file.Size(), kMaxFileBytes)),
                     '\0');
    data.resize(file.ReadAt(0, data.data(), data.size()));
    const std::vector<std::string> lines = SplitLines(data);
    for (int i = kBest; i >= 1; --i) {
      const std::size_t index = static_cast<std::size_t>(kBest - i);
      if (index >= lines.size()) {
        table.TopError = kInputPastEnd;
        return;
      }
      const int error = ParseEntry(lines[index], table.entries[static_cast<std::size_t>(i)]);
      if (error != 0) {
        table.TopError = static_cast<int16_t>(error);
        return;
      }
    }
  } catch (const MachineError& e) {
    table.TopError = static_cast<int16_t>(e.code());
  } catch (const std::exception&) {
    table.TopError = kDeviceIoError;
  }
}

// Writes entries 10 down to 1 to a temporary file that replaces the old table only once whole.
void WriteTable(Files& files, TopTenTable& table) {
  table.TopError = 0;
  try {
    FieldWriter writer(files, table.TopFile);
    for (int i = kBest; i >= 1; --i) {
      const TopEntry& e = table.entries[static_cast<std::size_t>(i)];
      writer.WriteText(e.TopName);
      writer.WriteNumber(e.TopScore);
      writer.WriteNumber(e.TopPlayers);
      writer.WriteText(e.TopDate);
      writer.EndLine();
    }
    writer.Commit();
  } catch (const MachineError& e) {
    table.TopError = static_cast<int16_t>(e.code());
  } catch (const std::exception&) {
    table.TopError = kDeviceIoError;
  }
}

// Ascending by score; equal scores are never swapped, so the new entry (starting in 0) ends
// below older entries with the same score.
void SortEntries(std::array<TopEntry, 11>& entries) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
      if (entries[i].TopScore > entries[i + 1].TopScore) {
        std::swap(entries[i], entries[i + 1]);
        swapped = true;
      }
    }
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
    table.TopFile = game_name.substr(0, 12) + ".TOP";
    table.TopFormat = kTopFormat;
  }

  TopEntry& winner = entries[0];
  if (!name.empty()) winner.TopName = name;
  winner.TopPlayers = players;
  winner.TopScore = win_score;
  winner.TopDate = DateField(machine.clock().Today());

  if (table.TopError == 0) ReadTable(machine.files(), table);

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
    SortEntries(entries);
    WriteTable(machine.files(), table);
  }
  if (win_score > run_best) run_best = win_score;
}

}  // namespace tob::game
