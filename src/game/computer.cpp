/*
 * Writes the computer's decisions into the same key and cursor fields a person's input fills,
 * after a pause; ComputerMove relies on SpunColour, FromX, FromY and Current being set beforehand.
 */
#include "game/computer.h"

#include "artplot/wait_seconds.h"
#include "game/closest_square.h"
#include "game/game.h"

namespace tob::game {
namespace {
// So that the players can follow the computer's turn.
constexpr float kPauseSeconds = 2;
}  // namespace

// At pace 4 the 2-second pause becomes 0.5; a pace other than 2 or 4, zero included, leaves it
// whole.
float ComputerSeconds(const Game& game, float seconds) {
  const int pace = game.machine.host_choices().computer_pace;
  return pace == 2 || pace == 4 ? seconds / static_cast<float>(pace) : seconds;
}

void ComputerSpinKey(Game& game) {
  GameState& s = game.state;
  artplot::WaitSeconds(game.machine, ComputerSeconds(game, kPauseSeconds));
  game.util.PollKey(s.Answer, s.KeyCode, s.KeyChar, s.Digit);
  if (s.KeyCode != modules::key::kEsc) s.KeyCode = modules::key::kEnter;
}

bool LeadsAwayFromGoal(int fromX, int fromY, int toX, int toY) {
  if (toX == kGoalX && toY == kGoalY) return false;
  // From the goal's own column only a step right counts as away; a step left goes on to the row
  // test.
  if (fromX >= kGoalX ? toX > fromX : toX < fromX) return true;
  return fromY >= kGoalY ? toY > fromY : toY < fromY;
}

ComputerChoice ComputerMove(Game& game) {
  GameState& s = game.state;
  // The values of a right click, so the move treats the choice as a pointed confirmation.
  s.KeyCode = modules::key::kSpace;
  s.KeyChar = 'N';
  artplot::WaitSeconds(game.machine, ComputerSeconds(game, kPauseSeconds));

  // Zero in WorkX selects the walk's find mode; a leftover column would turn the call into a
  // check.
  s.WorkX = 0;
  s.WorkY = 0;
  s.MoveDistance = 20;
  ClosestSquare(game, s.MoveDistance, s.SpunColour, s.FromX, s.FromY, s.WorkX, s.WorkY);

  if (s.players[s.Current].SpinsLeft > 0 && LeadsAwayFromGoal(s.FromX, s.FromY, s.WorkX, s.WorkY)) {
    s.KeyCode = modules::key::kEnter;
    return ComputerChoice::kSpinAgain;
  }
  game.mouse.MouseSetPos(s.WorkX, s.WorkY);
  s.CursorX = s.WorkX;
  s.CursorY = s.WorkY;
  return ComputerChoice::kMove;
}

}  // namespace tob::game
