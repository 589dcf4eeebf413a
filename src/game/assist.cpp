#include "game/assist.h"

#include <array>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/board_geometry.h"
#include "game/closest_square.h"
#include "game/game.h"
#include "game/scoreboard.h"

namespace tob::game {
namespace {

constexpr uint32_t kSymbolColour = 0x000000;
constexpr uint32_t kHintColour = 0xFFFFFF;
constexpr uint32_t kPanelColour = 0x000000;
constexpr uint32_t kTextColour = 0xFFFFFF;

struct Spot {
  int x, y;
};
// Inside the four legend boxes of the marker colours.
constexpr std::array<Spot, 4> kLegendSpots = {Spot{558, 268}, {602, 268}, {602, 297}, {558, 297}};
// The spinner's middle compartment, its frame, and where its colour's name goes.
constexpr Spot kSpinnerResult{592, 82};
constexpr Spot kSpinnerFrame{562, 100};
constexpr int kNameCentreX = 587, kNameY = 142;

OverlayMark Symbol(int board_colour, int x, int y, int width) {
  OverlayMark m;
  m.shape = SymbolShape(board_colour);
  m.x = x;
  m.y = y;
  m.w = width;
  m.colour = kSymbolColour;
  return m;
}

// A line of text on a black panel, centred on x.
void AddLabel(std::vector<OverlayMark>& marks, const std::string& text, int centre_x, int y) {
  const int w = static_cast<int>(text.size()) * tob::kCellWidth;  // text cells of 8 x 14
  const int left = centre_x - w / 2;
  marks.push_back(
      {MarkShape::kPanel, left - 3, y - 2, w + 6, tob::kCellHeight + 4, kPanelColour, {}});
  marks.push_back({MarkShape::kText, left, y, 0, 0, kTextColour, text});
}

// Symbols at least a third of a square's width (cells are 40 pixels wide), so a child sees them
// from across the table.
constexpr int kSquareSymbolWidth = 14;
// A surprise's little black ring, where the setup asked for them (a circle of radius 5 at the
// square's centre), is drawn again as a wide ring around the square's symbol: a frame, never
// read as a second symbol beside it.
constexpr int kSurpriseRingRadius = 5;
constexpr int kSurpriseRingWidth = 28;
constexpr uint32_t kSurpriseRingColour = 0x000000;

// Reads the shown picture: every square shows its colour's shape at its centre, ringed when a
// surprise ring is drawn there, a marker its own colour's shape at its centre.
void ColourSymbols(const Screen& screen, std::vector<OverlayMark>& marks) {
  const int page = screen.shown_page();
  auto at = [&](int x, int y) { return screen.GetPixelOnPage(page, x, y); };
  for (int j = 0; j < kBoardRows; ++j) {
    for (int i = 0; i < kBoardColumns; ++i) {
      const int x = CellCentreX(i), y = CellCentreY(j);
      const int centre = at(x, y);
      const int side = at(x - 15, y);
      if (IsGoal(x, y)) {
        if (centre == kGoalColour) marks.push_back(Symbol(kGoalColour, x, y, 9));
        continue;
      }
      // A square has its grey border left, right and above, its colour all round inside.
      if (at(x - 20, y) != kSquareBorder || at(x + 20, y) != kSquareBorder ||
          at(x, y - 15) != kSquareBorder || !IsBoardColour(side)) {
        continue;
      }
      if (at(x + 15, y) != side || at(x, y - 11) != side || at(x, y + 11) != side) {
        // A marker keeps the square's colour at its sides only; anything else is no square.
        const int marker = BoardColourOfMarker(centre);
        if (marker != 0 && at(x - 13, y) == kMarkerOutline) {
          marks.push_back(Symbol(marker, x, y, kSquareSymbolWidth));
        }
        continue;
      }
      if (centre != side && centre != 0) continue;
      if (at(x + kSurpriseRingRadius, y) == 0 && at(x - kSurpriseRingRadius, y) == 0) {
        marks.push_back({MarkShape::kRing,
                         x,
                         y,
                         kSurpriseRingWidth,
                         kSurpriseRingWidth,
                         kSurpriseRingColour,
                         {}});
      }
      marks.push_back(Symbol(side, x, y, kSquareSymbolWidth));
    }
  }
  for (const Spot& s : kLegendSpots) {
    const int marker = BoardColourOfMarker(at(s.x, s.y));
    if (marker != 0) marks.push_back(Symbol(marker, s.x + 3, s.y - 2, 13));
  }
  const int spun = at(kSpinnerResult.x, kSpinnerResult.y);
  if (IsBoardColour(spun) && at(kSpinnerFrame.x, kSpinnerFrame.y) == 15) {
    marks.push_back(Symbol(spun, kSpinnerResult.x - 5, kSpinnerResult.y, 15));
    AddLabel(marks, BoardColourName(spun), kNameCentreX, kNameY);
  }
}

// Colours kept apart by eyes that confuse red and green, or blue and purple: the board colours
// and the marker colours named after them, as sRGB.
std::vector<Overlay::ColourSwap> ColourBlindColours() {
  struct Swap {
    int attribute;
    uint32_t rgb;
  };
  // Chosen so that, seen through each of the three kinds of colour blindness, every two board
  // colours and every two marker colours stay far apart (CIEDE2000 at least 15), and the marker
  // colours, which the prompts of each player's turn are written in, read on black (4.5:1).
  static constexpr std::array<Swap, 10> kSwaps = {{
      {9, 0x038F69},   // GREEN: bluish green
      {10, 0x59D4FF},  // BLUE: sky blue
      {11, 0x9F75A1},  // PURPLE: greyish purple
      {12, 0xB64B00},  // RED: vermilion
      {13, 0xE69800},  // ORANGE: orange
      {14, 0xFFFF9D},  // YELLOW: pale yellow
      {1, 0x10D490},   // green marker
      {3, 0xAD6D98},   // purple marker
      {4, 0x578AFF},   // blue marker
      {5, 0xF05020},   // red marker
  }};
  std::vector<Overlay::ColourSwap> swaps;
  swaps.reserve(kSwaps.size());
  for (const Swap& s : kSwaps) swaps.emplace_back(EgaColourToRgb(kGamePalette[s.attribute]), s.rgb);
  return swaps;
}

}  // namespace

MarkShape SymbolShape(int board_colour) {
  static constexpr std::array<MarkShape, 6> kShapes = {MarkShape::kCircle,   MarkShape::kSquare,
                                                       MarkShape::kTriangle, MarkShape::kPlus,
                                                       MarkShape::kDiamond,  MarkShape::kStar};
  return kShapes[board_colour - kFirstBoardColour];
}

void InstallAssists(Game& game) {
  Overlay& overlay = game.machine.overlay();
  overlay.SetSymbolSource(&ColourSymbols);
  overlay.SetDisplayColours(ColourBlindColours());
  overlay.SetBoardSource([&game](const Overlay& o, double now, std::vector<OverlayMark>& marks) {
    AddScoreboardMarks(game.state, game.scoreboard, o, now, marks);
  });
  // Sound the player asks for in the host after a "no" at the setup: what a "yes" gives.
  HostChoices& choices = game.machine.host_choices();
  choices.game_sound_on = [&game] { return game.state.SoundLevel != 0; };
  choices.turn_game_sound_on = [&game] {
    if (game.state.SoundLevel == 0) game.state.SoundLevel = kSoundOnLevel;
  };
}

void RemoveAssists(Machine& machine) {
  machine.overlay().SetBoardSource({});
  machine.overlay().SetPulsing(false);
  HostChoices& choices = machine.host_choices();
  choices.game_in_play = false;
  choices.game_sound_on = {};
  choices.turn_game_sound_on = {};
}

void ShowTurnOnScoreboard(Game& game) {
  game.scoreboard.phase = ScoreboardPhase::kPlaying;
  game.scoreboard.moving = false;
  game.machine.overlay().SetPulsing(true);
  game.machine.host_choices().game_in_play = true;
}

void ShowFinalScores(Game& game) {
  game.scoreboard.phase = ScoreboardPhase::kFinal;
  game.scoreboard.moving = false;
  game.machine.overlay().SetPulsing(false);
  game.machine.host_choices().game_in_play = false;
}

void ShowMoveHint(Game& game) {
  const GameState& s = game.state;
  std::vector<OverlayMark> marks;
  const std::vector<PassingSquare> squares = FindPassingSquares(
      game.machine.screen(), s.FromX, s.FromY, s.FromX, s.FromY, s.CurrentColour, s.SpunColour);
  marks.reserve(squares.size());
  for (const PassingSquare& q : squares) {
    marks.push_back({MarkShape::kOutline, q.x - 20, q.y - 15, 40, 31, kHintColour, {}});
  }
  if (squares.empty()) AddLabel(marks, "No square of that color will do", kGoalX, 140);
  game.machine.overlay().SetLayer(OverlayLayer::kHint, std::move(marks));
  game.scoreboard.moving = true;
}

void ClearMoveHint(Game& game) {
  game.machine.overlay().ClearLayer(OverlayLayer::kHint);
  game.scoreboard.moving = false;
}

}  // namespace tob::game
