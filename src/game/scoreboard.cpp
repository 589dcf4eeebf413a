#include "game/scoreboard.h"

#include <algorithm>
#include <string>

#include "game/assist.h"
#include "game/board.h"
#include "game/board_geometry.h"
#include "game/game_state.h"
#include "platform/screen/colour_contrast.h"
#include "platform/screen/ega.h"

namespace tob::game {
namespace {

constexpr uint32_t kPanel = 0x000000;
constexpr uint32_t kTitle = 0xFFFFFF;
constexpr uint32_t kFrame = 0xFFFFFF;
constexpr uint32_t kRing = 0xFFFF55;
constexpr int kNameColumns = 8;
constexpr int kRowsPerPlayer = 2;
constexpr int kGap = 4;
// Text cells of 8 x 14 page pixels (the board's cells are the game's own kCellWidth).
constexpr int kTextRow = tob::kCellHeight;
constexpr int kTextColumn = tob::kCellWidth;

// The marker's colour as the player sees it now (the colour-blind palette swaps it), made
// readable on the black panel.
uint32_t NameColour(int marker, const Overlay& overlay) {
  uint32_t rgb = EgaColourToRgb(kGamePalette[std::clamp(marker, 0, 15)]);
  for (const auto& [from, to] : overlay.ActiveSwaps()) {
    if (from == rgb) {
      rgb = to;
      break;
    }
  }
  return ReadableOn(rgb, kPanel);
}

// A long name loses its last words, or failing that its last letters.
std::string Fit(const std::string& text, std::size_t columns) {
  if (text.size() <= columns) return text;
  const std::size_t space = text.rfind(' ', columns);
  return text.substr(0, space != std::string::npos && space > 0 ? space : columns);
}

void Text(std::vector<OverlayMark>& marks, int x, int y, uint32_t colour, std::string text) {
  marks.push_back({MarkShape::kText, x, y, 0, 0, colour, std::move(text)});
}

// Where the marker of whose turn it is stands: under the cursor while it moves.
void AddTurnRing(const GameState& s, const ScoreboardView& view, double now,
                 std::vector<OverlayMark>& marks) {
  const Player& p = s.players[s.Current];
  const int x = view.moving ? s.CursorX : p.X, y = view.moving ? s.CursorY : p.Y;
  if (x <= 0 || y <= 0) return;
  const int w = PulsePhase(now) == 0 ? kTurnRingSmall : kTurnRingLarge;
  marks.push_back({MarkShape::kRing, x, y, w, w, kRing, {}});
}

}  // namespace

std::string TurnNote(int16_t credit, int16_t required_colour) {
  if (credit == -1) return "skips a turn";
  if (credit < -1) return "skips " + std::to_string(-credit) + " turns";
  if (required_colour >= kFirstBoardColour)
    return std::string("needs ") + BoardColourName(required_colour);
  if (credit == 1) return "+1 turn";
  if (credit > 1) return "+" + std::to_string(credit) + " turns";
  return "";
}

void AddScoreboardMarks(const GameState& s, const ScoreboardView& view, const Overlay& overlay,
                        double now, std::vector<OverlayMark>& marks) {
  if (view.phase == ScoreboardPhase::kSetup) return;
  const int count = std::clamp<int>(s.PlayerCount, 0, 4);
  if (count == 0) return;
  const bool final = view.phase == ScoreboardPhase::kFinal;
  const bool has_turn = s.Current >= 1 && s.Current <= count;
  const int left = kScoreboardLeft, top = kScoreboardTop;
  // As tall as its lines, at most down to the prompt rows.
  const int height = std::min(kScoreboardBottom - top,
                              3 + kTextRow + kGap + count * (kRowsPerPlayer * kTextRow + kGap) + 2);
  marks.push_back({MarkShape::kPanel, left, top, kScoreboardRight - left, height, kPanel, {}});
  const int x = left + 4;
  Text(marks, x, top + 3, kTitle, final ? "FINAL SCORES" : "SCORES");
  const bool symbols = overlay.aid(Aid::kSymbols);
  int y = top + 3 + kTextRow + kGap;
  for (int i = 1; i <= count; ++i) {
    const Player& p = s.players[i];
    const uint32_t colour = NameColour(p.MarkerColour, overlay);
    const int board_colour = BoardColourOfMarker(p.MarkerColour);
    if (symbols && board_colour != 0) {
      marks.push_back({MarkShape::kCircle, x + 4, y + 7, 8, 0, colour, {}});
      marks.back().shape = SymbolShape(board_colour);
    }
    Text(marks, x + 12, y, colour, Fit(p.PlayerName, kNameColumns));
    std::string score = std::to_string(p.Score);
    if (score.size() < 3) score.insert(0, 3 - score.size(), ' ');
    Text(marks, x + 12 + kNameColumns * kTextColumn, y, colour, score);
    // The winner of a finished game is the one whose turn it was.
    const std::string note = final ? (has_turn && i == s.Current ? "the winner" : "")
                                   : TurnNote(p.TurnCredit, p.RequiredColour);
    if (!note.empty()) Text(marks, x + 4, y + kTextRow, kTitle, note);
    if (has_turn && i == s.Current) {
      marks.push_back({MarkShape::kOutline,
                       left + 1,
                       y - 2,
                       kScoreboardRight - left - 2,
                       kRowsPerPlayer * kTextRow + 3,
                       kFrame,
                       {}});
    }
    y += kRowsPerPlayer * kTextRow + kGap;
  }
  if (!final && has_turn) AddTurnRing(s, view, now, marks);
}

}  // namespace tob::game
