#pragma once
// Everything the game remembers for the whole run. The board itself is not here: it exists only
// as the picture on the screen, and every rule reads it back from the pixels.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "artplot/drawing_file.h"
#include "artplot/record.h"
#include "game/board_geometry.h"
#include "game/turn_state.h"

namespace tob::game {

// The phrases of the music file the game keeps; a longer file is not used.
inline constexpr int kMusicPhraseCapacity = 20;

// The game palette: attribute -> EGA colour.
inline constexpr std::array<int16_t, 16> kGamePalette = {0,  2,  1,  5,  11, 60, 20, 7,
                                                         56, 18, 25, 45, 36, 38, 54, 63};

// The setup menus before anybody has chosen: entries 1..4 (index 0 unused).
inline const std::array<std::string, 5> kFullColourMenu = {"", "<G>reen  ", "<P>urple  ",
                                                           "<B>lue  ", "<R>ed"};
inline const std::array<std::string, 5> kFullCornerMenu = {
    "", "<1> Top left   ", "<2> Top right   ", "<3> Bottom right   ", "<4> Bottom left"};

// The sound level a "yes" at the setup's sound question gives (0 is no sound).
inline constexpr float kSoundOnLevel = 2;

struct Player {
  int16_t MarkerColour = 0;
  int16_t X = 0, Y = 0;
  int16_t TurnCredit = 0;
  int16_t RequiredColour = 0;
  std::string PlayerName;
  int16_t PlayerCorner = 0;
  int16_t Score = 0;
  int16_t Tries = 0;
  int16_t SpinsLeft = 0;
};

struct SurpriseEntry {
  int16_t Credit = 0;
  int16_t X = 0, Y = 0;
};

using DrawRecord = artplot::Record;

struct GameState {
  // Players: slots 1..4; slot 0 exists and is never used.
  std::array<Player, 5> players{};
  int16_t PlayerCount = 4;
  int16_t PrinceIndex = 0;
  int16_t Current = 0;
  int16_t CurrentColour = 0;
  int16_t FromX = 1, FromY = 1;
  int16_t CursorX = 1, CursorY = 1;
  int16_t WorkX = 1, WorkY = 1;
  int16_t SpunColour = 0;
  int16_t SpinsPerTurn = 0;
  int16_t MarkBonus = 0;
  int16_t RunBest = 0;
  int16_t MoveDistance = 0;

  // Setup menus, entries 1..4 (index 0 unused); a taken entry becomes empty.
  std::array<std::string, 5> ColourMenu = kFullColourMenu;
  std::array<std::string, 5> CornerMenu = kFullCornerMenu;

  // Surprises: rows 1..kSurpriseCount (row 0 and the last row exist and are never used).
  std::array<SurpriseEntry, artplot::kPictureSlots> Surprise{};
  int16_t SurpriseCode = 0;
  // What the surprise being played out shows and plays.
  std::string SurpriseLine1, SurpriseLine2;
  int16_t SurpriseColour1 = 0, SurpriseColour2 = 0;
  int16_t SurpriseTune = 0;

  // Drawings kept in memory, records 1..the capacity of their entries (record 0 is never read
  // from the file).
  // BoardPoints: entry 1, the board, drawn at every game start and after a win.
  std::vector<DrawRecord> BoardPoints = std::vector<DrawRecord>(artplot::kBoardCapacity + 1);
  int16_t BoardCount = 0;
  // Drawing2: entry 2, the window frame, drawn on the title screen and for every surprise.
  std::vector<DrawRecord> Drawing2 = std::vector<DrawRecord>(artplot::kDrawing2Capacity + 1);
  int16_t Drawing2Count = 0;
  // Drawing3: entry 3, the title art, until the title screen is drawn; then entry 4, the window
  // ground drawn inside the frame for every surprise, which it holds for the rest of the run.
  std::vector<DrawRecord> Drawing3 = std::vector<DrawRecord>(artplot::kDrawing3Capacity + 1);
  int16_t Drawing3Count = 0;
  // One row of pictures for each slot of the drawing file; record 0 of a row holds (count, 0).
  artplot::PictureLibrary SurprisePicture = [] {
    artplot::PictureLibrary rows;
    for (auto& row : rows) row.resize(artplot::kPictureCapacity + 1);
    return rows;
  }();
  std::vector<DrawRecord> PictureWork = std::vector<DrawRecord>(artplot::kPictureCapacity + 1);

  // Music: phrases 1..kMusicPhraseCapacity of TOBERICK.MSC (index 0 unused).
  std::array<std::string, kMusicPhraseCapacity + 1> MscPhrase{};
  int16_t MscLines = 0;
  int16_t MscIndex = 0;
  std::string MusicPrefix = "MBT200";
  int16_t MusicTempo = 300;
  float SoundLevel = kSoundOnLevel;

  // Prompt state: the one answer buffer and the last key.
  std::string Answer;
  int16_t KeyCode = 0;
  int16_t KeyChar = 0;
  int16_t Digit = 0;

  // Colour-name work variables.
  int16_t ColourCode = 0;
  std::string ColourName;

  // Error state.
  int16_t FileError = 0;
  std::string FileName;

  std::string Title;

  // Working state of the turn, the move, the spinner and the computer player.
  TurnState turn;
};

}  // namespace tob::game
