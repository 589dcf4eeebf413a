#include "game/start_up.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "artplot/drawing_file.h"
#include "artplot/plotter.h"
#include "artplot/wait_seconds.h"
#include "game/board.h"
#include "game/fonts.h"
#include "game/game.h"
#include "game/music.h"
#include "game/shut_down.h"
#include "platform/errors.h"
#include "platform/files/files.h"
#include "platform/random.h"

namespace tob::game {
namespace {

constexpr std::string_view kVersionLine = "TOBERICK  Version 1.7";
constexpr std::string_view kNotice = "Free software: play it, share it, enjoy it";
static_assert(kVersionLine.size() + 2 + kNotice.size() == 65, "the version line is 65 characters");

bool CommandLineSaysQuiet(const std::string& command_line) {
  std::string upper = command_line;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::size_t first = upper.find_first_not_of(' ');
  return first != std::string::npos && upper.find("QUIET", first) != std::string::npos;
}

void LoadPaletteRegisters(Game& game) {
  game.machine.screen().LoadPalette(game.util.shared.Palette.data());
}

void ShowAt(Game& game, int row, int col, int colour, const std::string& text) {
  Screen& screen = game.machine.screen();
  screen.SetTextColour(colour, 0);
  screen.Locate(row, col);
  screen.Print(text);
}

// Entries 1 to 3 of the drawing file: the board, and the two overlays of the title screen.
void ReadTitleDrawings(Game& game, FieldReader& file) {
  GameState& s = game.state;
  artplot::EntryHeader header;
  artplot::ReadDrawingEntry(file, s.BoardPoints, artplot::kBoardCapacity, header,
                            game.plotter.defaults);
  s.BoardCount = header.count;
  // The drawing file carries the sound setting it was made with; it replaces the command line's.
  s.SoundLevel = header.sound;
  artplot::ReadDrawingEntry(file, s.Drawing2, artplot::kDrawing2Capacity, header,
                            game.plotter.defaults);
  s.Drawing2Count = header.count;
  ShowAt(game, 24, 1, 10, "Please wait!  Loading drawing files.");
  artplot::ReadDrawingEntry(file, s.Drawing3, artplot::kDrawing3Capacity, header,
                            game.plotter.defaults);
  s.Drawing3Count = header.count;
}

// Entry 4 (the second layer of every surprise window) and the surprise pictures.
void ReadSurpriseDrawings(Game& game, FieldReader& file) {
  GameState& s = game.state;
  artplot::EntryHeader header;
  artplot::ReadDrawingEntry(file, s.Drawing3, artplot::kDrawing3Capacity, header,
                            game.plotter.defaults);
  s.Drawing3Count = header.count;
  artplot::ReadSurprisePictures(file, s.SurprisePicture, game.plotter.defaults);
}

}  // namespace

// A title and 20 phrases of a few hundred characters each: a longer file is no music file of
// this game, and is refused before it is read.
constexpr std::size_t kMaxMusicFileBytes = 64 * 1024;

void ReadMusicFile(Game& game) {
  GameState& s = game.state;
  s.MscIndex = 0;
  s.FileName = "TOBERICK.MSC";
  try {
    FieldReader file(game.machine.files(), s.FileName, kMaxMusicFileBytes);
    file.ReadField();  // the title
    // At least one phrase is read, so a file with a title alone counts as damaged. One more
    // phrase than fits marks a file that is too long: nothing of it is used then.
    do {
      if (s.MscIndex >= kMusicPhraseCapacity) {
        throw MachineError(kSubscriptOutOfRange,
                           "more than " + std::to_string(kMusicPhraseCapacity) + " phrases");
      }
      ++s.MscIndex;
      s.MscPhrase[s.MscIndex] = file.ReadField();
    } while (!file.AtEnd());
  } catch (const MachineError& error) {
    SoftFileError(game, error.code());
  }
  s.MscLines = s.MscIndex;
  if (s.FileError != 0) {
    s.MscLines = 0;
    s.FileError = 0;
  }
}

namespace {

// The text screen, the start-up palette, the sound setting and the random numbers.
void PrepareMachine(Game& game) {
  Machine& machine = game.machine;
  modules::SharedSettings& shared = game.util.shared;
  shared.ScreenCols = 80;
  shared.ScreenRows = 25;
  shared.Message.clear();
  game.mouse.MousePresent = 0;

  game.util.SelectPalette(shared.Palette);
  game.state.SoundLevel = CommandLineSaysQuiet(machine.command_line()) ? 0.0f : 2.0f;
  machine.random().Seed(static_cast<uint32_t>(RoundHalfEven(machine.clock().TimeOfDay()) % 1000));
}

// The start-up music, played a phrase at a time by the periodic event from now on.
void StartMusic(Game& game) {
  GameState& s = game.state;
  s.MusicTempo = 300;
  s.MusicPrefix = "MBT200";
  MusicTick(game);
  game.machine.SetPeriodicHandler(5, [&game] { MusicTick(game); });
  game.machine.EnablePeriodic(true);
}

// The title line, the mouse, and the state every run starts from.
void PrepareGame(Game& game) {
  GameState& s = game.state;
  modules::SharedSettings& shared = game.util.shared;
  s.Title = std::string(kVersionLine) + "  " + std::string(kNotice);
  game.machine.ServePeriodic();
  game.mouse.MouseInit(game.mouse.MousePresent);

  s.SurpriseCode = 0;
  s.PrinceIndex = 0;
  s.PlayerCount = 4;
  s.WorkX = s.WorkY = s.FromX = s.FromY = s.CursorX = s.CursorY = 1;

  shared.SchemeFg[0] = 7, shared.SchemeBg[0] = 0;
  shared.SchemeFg[2] = 4, shared.SchemeBg[2] = 0;
  shared.SchemeFg[7] = 14, shared.SchemeBg[7] = 0;
  shared.SchemeFg[8] = 13, shared.SchemeBg[8] = 0;
  shared.SchemeFg[10] = 15, shared.SchemeBg[10] = 0;
}

// The graphics screen with the game's palette; a display without it ends the program.
void EnterGraphicsMode(Game& game) {
  GameState& s = game.state;
  modules::SharedSettings& shared = game.util.shared;
  game.util.PaceWait(0);  // the title phase starts here
  std::copy(kGamePalette.begin(), kGamePalette.end(), shared.Palette.begin());

  s.FileError = 0;
  try {
    game.machine.screen().SetGraphicsMode(0, 0);
    LoadPaletteRegisters(game);
  } catch (const MachineError& error) {
    SoftFileError(game, error.code());
  }
  if (s.FileError != 0) {
    shared.Message = "< Current screen mode not supported! >";
    ShutDown(game);
  }
  game.machine.ServePeriodic();
}

// Opens the drawing file and reads the title screen's entries; a failure ends the program.
// The file stays open in drawing_file for the rest of its entries.
void ReadTitleEntries(Game& game, std::optional<FieldReader>& drawing_file) {
  GameState& s = game.state;
  s.FileError = 0;
  s.FileName = "TOBERICK.DWG";
  int failure = 0;
  try {
    drawing_file.emplace(game.machine.files(), s.FileName, artplot::kMaxDrawingFileBytes);
    ReadTitleDrawings(game, *drawing_file);
  } catch (const MachineError& error) {
    failure = error.code();
  }
  if (failure != 0) {
    drawing_file.reset();  // closes the file
    FatalFileError(game, failure);
  }
}

// The clean board on page 1, where every game start and surprise window restore from, and the
// title screen over it on page 0.
void DrawTitleScreen(Game& game) {
  Screen& screen = game.machine.screen();
  GameState& s = game.state;
  screen.SetGraphicsMode(1, 0);
  LoadPaletteRegisters(game);
  int16_t scratch = 0;
  artplot::ResetDrawingState(game.plotter, scratch);
  PlotKeptDrawing(game, s.BoardPoints, s.BoardCount);
  screen.CopyPage(1, 0);
  screen.SetGraphicsMode(0, 0);
  PlotKeptDrawing(game, s.Drawing2, s.Drawing2Count);
  PlotKeptDrawing(game, s.Drawing3, s.Drawing3Count);

  ShowAt(game, 25, 1, 7, s.Title);
  if (game.mouse.MousePresent != 0) {
    ShowAt(game, 24, 68, 10, "Mouse Active!");
    game.mouse.MouseSetRange(3, 4, 303, 517);
  }
  game.machine.ServePeriodic();
}

// The rest of the drawing file while the title shows; a failure ends the program.
void ReadSurpriseEntries(Game& game, std::optional<FieldReader>& drawing_file) {
  int failure = 0;
  try {
    ReadSurpriseDrawings(game, *drawing_file);
    drawing_file->Close();
  } catch (const MachineError& error) {
    failure = error.code();
  }
  drawing_file.reset();
  if (failure != 0) FatalFileError(game, failure);
  game.machine.ServePeriodic();
}

}  // namespace

void StartUp(Game& game) {
  PrepareMachine(game);
  ReadMusicFile(game);
  game.machine.screen().Clear();
  StartMusic(game);
  PrepareGame(game);
  EnterGraphicsMode(game);

  ShowAt(game, 10, 5, 13, "  " + game.state.Title + "  ");
  std::optional<FieldReader> drawing_file;
  ReadTitleEntries(game, drawing_file);
  DrawTitleScreen(game);
  ReadSurpriseEntries(game, drawing_file);

  LoadGameFonts(game);
  game.machine.ServePeriodic();
  game.util.PaceWait(6);  // the title stays at least 6 seconds
  artplot::WaitSeconds(game.machine, 2);
}

}  // namespace tob::game
