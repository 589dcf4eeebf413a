#pragma once
// The family's view of a game in play, drawn on the overlay beside the board: every player's
// name in the marker's colour, score and turns to come, the player whose turn it is framed there
// and ringed on the board, and the final scores once somebody has won. It is read from the
// game's state each time the overlay is drawn, so it is never behind; the page never holds it.
#include <cstdint>
#include <vector>

#include "platform/published/overlay.h"

namespace tob::game {

struct Game;
struct GameState;

enum class ScoreboardPhase : uint8_t {
  kSetup,    // nobody plays yet: nothing to show
  kPlaying,  // from the first turn of a game
  kFinal,    // somebody has won: the final scores, until the next game starts
};

// What the scoreboard needs beyond the game's state: where the game is, and whether the marker
// of whose turn it is follows the cursor (during a move) or stands on its square.
struct ScoreboardView {
  ScoreboardPhase phase = ScoreboardPhase::kSetup;
  bool moving = false;
};

// The panel beside the board, right of its last column and below the spinner's colour name;
// the board's squares all lie left of it.
inline constexpr int kScoreboardLeft = 532;
inline constexpr int kScoreboardTop = 162;
inline constexpr int kScoreboardRight = 639;
inline constexpr int kScoreboardBottom = 320;

// The ring around the marker of whose turn it is: two sizes that take turns, both inside the
// square (cells are 40 pixels wide).
inline constexpr int kTurnRingSmall = 30;
inline constexpr int kTurnRingLarge = 36;

// The marks for state s seen through view, at host time now; symbols and display colours as the
// overlay has them switched.
void AddScoreboardMarks(const GameState& s, const ScoreboardView& view, const Overlay& overlay,
                        double now, std::vector<OverlayMark>& marks);

// The turn line of a player: "skips a turn", "skips 2 turns", "+1 turn", "needs YELLOW", or
// empty for an ordinary next turn.
std::string TurnNote(int16_t credit, int16_t required_colour);

}  // namespace tob::game
