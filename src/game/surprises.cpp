#include "game/surprises.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "artplot/plotter.h"
#include "game/board.h"
#include "game/board_geometry.h"
#include "game/fonts.h"
#include "game/game.h"
#include "game/music.h"
#include "game/waiting_points.h"

namespace tob::game {
namespace {

constexpr double kRingRadius = 5;
// Below this many records a picture counts as missing and its window is filled instead.
constexpr int kShortestPicture = 4;

// The cells a surprise may take: board-coloured centres other than the goal. Thirteen distinct
// squares must exist, or the placing below could never finish.
int CountSurpriseCandidates(Game& game) {
  Screen& screen = game.machine.screen();
  int count = 0;
  for (int i = 0; i < kBoardColumns; ++i) {
    for (int j = 0; j < kBoardRows; ++j) {
      const int x = CellCentreX(i), y = CellCentreY(j);
      if (IsGoal(x, y)) continue;
      if (IsBoardColour(screen.GetPixelOnPage(screen.shown_page(), x, y))) ++count;
    }
  }
  return count;
}

// Sets the kind's credit, lines, colours and tune, and applies its effect on the finder, all
// but the throw.
void ApplySurprise(Game& game, int code) {
  GameState& s = game.state;
  Player& finder = s.players[s.Current];
  const SurpriseKind& kind = SurpriseKindOf(code);
  s.Surprise[code].Credit = kind.credit;
  s.SurpriseTune = kind.tune;
  s.SurpriseColour1 = kind.colour1;
  s.SurpriseColour2 = kind.colour2;
  finder.RequiredColour =
      kind.required_colour == kNoColourRequired ? finder.RequiredColour : kind.required_colour;
  if (kind.required_colour == kRandomColourRequired) {
    s.ColourCode = 0;
    ColourNameLookup(game);
    finder.RequiredColour = s.ColourCode;
    s.SurpriseColour2 = s.ColourCode;
  }
  const SurpriseLines lines = LinesOf(kind, finder.PlayerName, s.ColourName);
  s.SurpriseLine1 = lines.line1;
  s.SurpriseLine2 = lines.line2;
  finder.Score = static_cast<int16_t>(finder.Score + kind.move_points * s.MoveDistance);
}

// The window's inside: the picture, or the surprise's number as a colour when it is missing.
void ShowPicture(Game& game, int code) {
  GameState& s = game.state;
  const std::vector<DrawRecord>& picture = s.SurprisePicture[code];
  int count = picture.empty() ? 0 : picture[0].x;
  const int room = static_cast<int>(std::min(picture.size(), s.PictureWork.size())) - 1;
  if (count < 0 || count > room) count = 0;  // a count the slot cannot hold is as good as none
  std::fill(s.PictureWork.begin(), s.PictureWork.end(), DrawRecord{});
  if (!picture.empty()) std::copy_n(picture.begin(), count + 1, s.PictureWork.begin());
  if (count < kShortestPicture) s.FileError = 1;

  game.util.PaceWait(2);  // the picture follows the window after 2 seconds
  if (s.FileError == 0) {
    int16_t scratch = 0;
    artplot::ResetDrawingState(game.plotter, scratch);
    PlotKeptDrawing(game, s.PictureWork, static_cast<int16_t>(count));
  } else {
    game.machine.screen().FloodFill(200, 174, code, kMarkerOutline);
    s.FileError = 0;
  }
}

void WaitForSpaceOrEsc(Game& game) {
  GameState& s = game.state;
  do {
    game.util.PollKey(s.Answer, s.KeyCode, s.KeyChar, s.Digit);
    game.machine.ServePeriodic();
    game.machine.Idle();
  } while (s.KeyCode != 32 && s.KeyCode != 27);
}

void ThrowByGhost(Game& game) {
  GameState& s = game.state;
  RepaintSquare(game, s.CursorX, s.CursorY);
  // A board square for every surprise exists (PlaceSurprises made sure) and four markers cover
  // at most four, so a free board-coloured square is always there.
  PickedSquare landing = PickRandomSquare(game);
  while (landing.colour < kFirstBoardColour) landing = PickRandomSquare(game);
  s.CursorX = landing.x;
  s.CursorY = landing.y;
  DrawMarker(game, s.CurrentColour, s.CursorX, s.CursorY);
  game.mouse.MouseSetPos(s.CursorX, s.CursorY);
  s.players[s.Current].X = s.CursorX;
  s.players[s.Current].Y = s.CursorY;
}

}  // namespace

void PlaceSurprises(Game& game) {
  GameState& s = game.state;
  if (CountSurpriseCandidates(game) < kSurpriseCount) {
    throw std::runtime_error("the board picture has fewer than " + std::to_string(kSurpriseCount) +
                             " squares for the surprises");
  }
  for (int k = 1; k <= kSurpriseCount; ++k) {
    PickedSquare square;
    bool taken = true;
    while (!IsBoardColour(square.colour) || taken) {
      square = PickRandomSquare(game);
      taken = false;
      for (int earlier = 1; earlier < k; ++earlier) {
        if (s.Surprise[earlier].X == square.x && s.Surprise[earlier].Y == square.y) taken = true;
      }
    }
    if (s.MarkBonus != 0) game.machine.screen().Ellipse(square.x, square.y, kRingRadius, 0);
    s.Surprise[k].X = square.x;
    s.Surprise[k].Y = square.y;
  }
}

void SurpriseSquare(Game& game) {
  GameState& s = game.state;
  Machine& machine = game.machine;
  Screen& screen = machine.screen();
  int code = 0;
  for (int k = 1; k <= kSurpriseCount && code == 0; ++k) {
    if (s.Surprise[k].X == s.CursorX && s.Surprise[k].Y == s.CursorY) code = k;
  }
  s.SurpriseCode = static_cast<int16_t>(code);
  if (code == 0) return;

  ApplySurprise(game, code);
  PlayTune(game, s.SoundLevel, s.SurpriseTune);
  s.players[s.Current].TurnCredit = s.Surprise[code].Credit;

  game.util.ClearRows(game.util.shared.ScreenCols, 24, 25, 10);
  screen.CopyPage(0, 1);  // the board as it stands, markers and all, to come back to
  PlotKeptDrawing(game, s.Drawing2, s.Drawing2Count);
  PlotKeptDrawing(game, s.Drawing3, s.Drawing3Count);
  game.util.PaceWait(0);
  ShowPicture(game, code);

  game.util.shared.Message.clear();
  DrawFontLine(game, s.SurpriseLine1, s.SurpriseColour1, kSurpriseFontSlot, 108, 78);
  DrawFontLine(game, s.SurpriseLine2, s.SurpriseColour2, kSurpriseFontSlot, 108, 222);
  screen.SetTextColour(15, 0);
  screen.Locate(25, 24);
  constexpr const char* kContinue = "Press <SPACE> to continue";
  screen.Print(kContinue);
  {
    const AwaitScope waiting(machine, ContinueWait({s.SurpriseLine1, s.SurpriseLine2, kContinue}));
    WaitForSpaceOrEsc(game);
  }
  screen.CopyPage(1, 0);

  if (SurpriseKindOf(code).throws_marker) ThrowByGhost(game);
}

}  // namespace tob::game
