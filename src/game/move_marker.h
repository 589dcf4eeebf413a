#pragma once
// Moving the marker after a spin: the marker itself is the cursor, moved a square at a time with
// the arrow keys or pointed with the mouse, and a confirmed square must pass four checks.
namespace tob::game {

struct Game;

enum class MoveOutcome {
  kSpinAgain,  // Enter as the first key while a spin is left (2 points for a person)
  kEsc,        // Esc or both mouse buttons: the caller ends the program
  kConfirmed,  // the player's X, Y are the new square and its step count has been paid
  kPassed,     // no free square of the spun colour passes the checks: the marker stays and the
               // turn is over
};

// The refusals, each shown on the bottom line.
inline constexpr const char* kAnotherPlayersMessage = "< That's another player's! >";
inline constexpr const char* kMustMoveMessage = "< You must move! >";
inline constexpr const char* kWrongColourMessage = "< You're not on the right color! >";
inline constexpr const char* kNoSquarePassesMessage =
    "< No square of that color will do!  Next turn. >";

MoveOutcome MoveMarker(Game& game);

}  // namespace tob::game
