#include "game/move_marker.h"

#include <optional>
#include <string>

#include "game/board.h"
#include "game/board_geometry.h"
#include "game/closest_square.h"
#include "game/computer.h"
#include "game/game.h"
#include "game/waiting_points.h"

namespace tob::game {
namespace {

namespace key = modules::key;

constexpr int kMessageScheme = 10;  // 15 on 0

constexpr const char* kMovePrompt = "Move marker to nearest matching color and press <SPACE>";
constexpr const char* kSpinAgainPrompt = "or press <ENTER> to spin again";

void PrintPrompt(Game& game) {
  GameState& s = game.state;
  Screen& screen = game.machine.screen();
  screen.SetTextColour(s.CurrentColour, 0);
  screen.Locate(24, 10);
  screen.Print(kMovePrompt);
  if (s.players[s.Current].SpinsLeft != 0) {
    screen.Locate(25, 20);
    screen.Print(kSpinAgainPrompt);
  }
  screen.Print(".");
}

// What the move waits for: the prompt's words and keys, Enter only while it still spins again.
void PublishMoveWait(Game& game, bool computer) {
  const GameState& s = game.state;
  const bool may_spin = s.players[s.Current].SpinsLeft != 0;
  std::vector<std::string> words = {kMovePrompt};
  if (may_spin) {
    words.push_back(std::string(kSpinAgainPrompt) + ".");
  } else {
    words[0] += ".";
  }
  game.machine.Await(MoveWait(words, BoardColourName(s.SpunColour), may_spin, computer));
}

// Another player's marker hidden under the cursor marker comes back.
void UncoverMarker(Game& game) {
  TurnState& t = game.state.turn;
  if (t.Covered == 0) return;
  const int16_t slot = FindPlayerByColour(game.state, t.Covered);
  if (slot >= 1 && slot <= 4) {
    const Player& other = game.state.players[slot];
    DrawMarker(game, t.Covered, other.X, other.Y);
  }
  t.Covered = 0;
}

// Takes the cursor marker off the square it shows, unless that is the start square, and brings
// back a marker it hid.
void TakeOffCursorMarker(Game& game) {
  GameState& s = game.state;
  if (s.CursorX == s.FromX && s.CursorY == s.FromY) return;
  if (IsSquare(game.machine.screen().GetPixel(s.CursorX, s.CursorY))) {
    RepaintSquare(game, s.CursorX, s.CursorY);
  }
  UncoverMarker(game);
}

// Puts the board back as it was when the move began: the player's marker on the start square.
void PutMarkerBack(Game& game) {
  GameState& s = game.state;
  TakeOffCursorMarker(game);
  s.CursorX = s.FromX;
  s.CursorY = s.FromY;
  DrawMarker(game, s.CurrentColour, s.FromX, s.FromY);
}

// The turn passes without a move: the marker goes back to its start and the prompt goes.
MoveOutcome PassTurn(Game& game) {
  PutMarkerBack(game);
  game.util.ClearRows(game.util.shared.ScreenCols, 24, 25, 0);
  return MoveOutcome::kPassed;
}

// What one move keeps from one key to the next.
struct Move {
  Game& game;
  bool computer;
  // A refused choice of the computer player is followed by a square that passes, found by
  // trying them all; if there is none, or that too is refused, its turn passes.
  bool computer_refused = false;
  bool computer_last_try = false;
  // A person's confirmation found that no square of the spun colour passes.
  bool nothing_passes = false;
  // Where the cursor marker is drawn.
  int16_t shown_x = 0, shown_y = 0;
};

// The computer's next choice after a refused one: the nearest square that passes, as a pointed
// confirmation. False when there is none, or when the last such choice was refused too.
bool RetryComputerChoice(Move& move) {
  Game& game = move.game;
  GameState& s = game.state;
  // Off the refused square first, so that the search sees the board without it.
  TakeOffCursorMarker(game);
  move.shown_x = s.FromX;
  move.shown_y = s.FromY;
  int16_t x = 0, y = 0, distance = 0;
  if (move.computer_last_try ||
      !FindPassingSquare(game.machine.screen(), s.FromX, s.FromY, s.FromX, s.FromY, s.CurrentColour,
                         s.SpunColour, x, y, distance)) {
    return false;
  }
  move.computer_last_try = true;
  s.KeyCode = key::kSpace;
  s.KeyChar = 'N';
  game.mouse.MouseSetPos(x, y);
  s.CursorX = x;
  s.CursorY = y;
  return true;
}

// The next key of the move: a person's, or the computer's choice in its place. An outcome when
// the computer ends the move instead.
std::optional<MoveOutcome> ReadMoveKey(Move& move) {
  Game& game = move.game;
  GameState& s = game.state;
  if (move.computer && move.computer_refused) {
    if (!RetryComputerChoice(move)) return PassTurn(game);
  } else if (move.computer) {
    if (ComputerMove(game) == ComputerChoice::kSpinAgain) return MoveOutcome::kSpinAgain;
  } else {
    game.util.PollKey(s.Answer, s.KeyCode, s.KeyChar, s.Digit);
  }
  return std::nullopt;
}

// A confirmation: a right click first takes the cursor to the square under the pointer. The
// cursor marker is drawn where the confirmation points. False when it points off the squares.
bool PointConfirmedSquare(Move& move) {
  Game& game = move.game;
  GameState& s = game.state;
  TurnState& t = s.turn;
  mmouse::Mouse& mouse = game.mouse;
  if (s.KeyChar == 'N' && mouse.MousePresent != 0) {
    t.PrevX = s.CursorX;
    t.PrevY = s.CursorY;
    mouse.MouseGetPos(s.WorkX, s.WorkY);
    s.CursorX = SnapToCellX(s.WorkX);
    s.CursorY = SnapToCellY(s.WorkY);
  } else {
    t.PrevX = 0;
    t.PrevY = 0;
  }
  const int c = game.machine.screen().GetPixel(s.CursorX, s.CursorY);
  if (!IsSquare(c)) return false;
  RepaintSquare(game, s.FromX, s.FromY);
  if (!move.computer && t.PrevX != 0 && (s.CursorX != t.PrevX || s.CursorY != t.PrevY)) {
    RepaintSquare(game, t.PrevX, t.PrevY);
    UncoverMarker(game);
  }
  DrawMarker(game, s.CurrentColour, s.CursorX, s.CursorY);
  move.shown_x = s.CursorX;
  move.shown_y = s.CursorY;
  if (c < kFirstBoardColour && c != s.CurrentColour) t.Covered = static_cast<int16_t>(c);
  if (t.Covered != 0) game.util.shared.Message = kAnotherPlayersMessage;
  return true;
}

// The four checks of a confirmed square, in order; a refusal leaves its message waiting. On
// success MoveDistance is the step count of the move.
void JudgeConfirmation(Move& move) {
  Game& game = move.game;
  GameState& s = game.state;
  Screen& screen = game.machine.screen();
  std::string& message = game.util.shared.Message;
  if (s.turn.Covered != 0) return;  // refused; the message is already waiting
  if (s.CursorX == s.FromX && s.CursorY == s.FromY) {
    message = kMustMoveMessage;
    return;
  }
  if (ColourUnderMarker(screen, s.CursorX, s.CursorY) != s.SpunColour) {
    message = kWrongColourMessage;
    return;
  }
  s.MoveDistance = 100;
  ClosestSquare(game, s.MoveDistance, s.CurrentColour, s.FromX, s.FromY, s.CursorX, s.CursorY);
  const WalkEnd check =
      ClosestSquare(game, s.MoveDistance, s.SpunColour, s.FromX, s.FromY, s.CursorX, s.CursorY);
  if (check == WalkEnd::kCheckFailed && !move.computer) {
    // The rule does not promise that any square passes; rather than leave the player only Esc,
    // the turn ends when none does.
    int16_t x = 0, y = 0, distance = 0;
    move.nothing_passes = !FindPassingSquare(screen, s.FromX, s.FromY, s.CursorX, s.CursorY,
                                             s.CurrentColour, s.SpunColour, x, y, distance);
    if (move.nothing_passes) message = kNoSquarePassesMessage;
  }
}

// The cursor step an arrow key asks for; Home asks for none, as it jumps back to the start.
bool CursorStepOf(int16_t key_code, int16_t& step_x, int16_t& step_y) {
  switch (key_code) {
    case key::kLeft:
      step_x = -kCellWidth;
      return true;
    case key::kRight:
      step_x = kCellWidth;
      return true;
    case key::kUp:
      step_y = -kCellHeight;
      return true;
    case key::kDown:
      step_y = kCellHeight;
      return true;
    case key::kHome:
      return true;
    default:
      return false;
  }
}

// Moves the cursor marker by the step (or home to the start square), hiding any marker of
// another player it lands on. onto is the attribute at the target's centre.
void StepCursor(Move& move, int16_t to_x, int16_t to_y, int onto) {
  Game& game = move.game;
  GameState& s = game.state;
  TurnState& t = s.turn;
  RepaintSquare(game, s.CursorX, s.CursorY);
  if (s.KeyCode == key::kHome) {
    s.CursorX = s.FromX;
    s.CursorY = s.FromY;
    onto = 100;  // the start square is never another player's
  } else {
    s.CursorX = to_x;
    s.CursorY = to_y;
  }
  UncoverMarker(game);
  if (onto < kFirstBoardColour && onto != s.CurrentColour) t.Covered = static_cast<int16_t>(onto);
  DrawMarker(game, s.CurrentColour, s.CursorX, s.CursorY);
  move.shown_x = s.CursorX;
  move.shown_y = s.CursorY;
  game.mouse.MouseSetPos(s.CursorX, s.CursorY);
}

}  // namespace

MoveOutcome MoveMarker(Game& game) {
  GameState& s = game.state;
  TurnState& t = s.turn;
  Screen& screen = game.machine.screen();
  modules::Utility& util = game.util;
  mmouse::Mouse& mouse = game.mouse;
  std::string& message = util.shared.Message;
  Player& player = s.players[s.Current];
  Move move{game, s.Current == s.PrinceIndex};

  s.CursorX = s.FromX;
  s.CursorY = s.FromY;
  move.shown_x = s.FromX;
  move.shown_y = s.FromY;
  if (mouse.MousePresent != 0) mouse.MouseSetPos(s.FromX, s.FromY);
  util.ClearRows(util.shared.ScreenCols, 24, 25, 0);
  const AwaitScope waiting(game.machine, {});  // says the move is over however it ends

  for (;;) {
    PrintPrompt(game);
    PublishMoveWait(game, move.computer);
    for (;;) {
      mouse.MouseShow();
      if (const std::optional<MoveOutcome> ended = ReadMoveKey(move)) return *ended;

      if (s.KeyCode == key::kEnter && player.SpinsLeft != 0) {
        player.Score = static_cast<int16_t>(player.Score - 2);
        return MoveOutcome::kSpinAgain;
      }
      if (s.KeyCode != 0 && player.SpinsLeft != 0) {
        player.SpinsLeft = 0;
        PublishMoveWait(game, move.computer);  // Enter no longer spins
      }
      if (s.KeyCode != 0) mouse.MouseHide();
      t.StepX = 0;
      t.StepY = 0;

      if (s.KeyCode == key::kEsc) return MoveOutcome::kEsc;
      if (s.KeyCode == key::kSpace) {
        const bool on_a_square = PointConfirmedSquare(move);
        JudgeConfirmation(move);
        if (!on_a_square) {
          // A click off the squares: nothing was drawn there, so the cursor stays on the
          // square that shows the marker, and the confirmation is refused.
          s.CursorX = move.shown_x;
          s.CursorY = move.shown_y;
          s.KeyCode = 0;
        }
      } else if (!CursorStepOf(s.KeyCode, t.StepX, t.StepY)) {
        s.KeyCode = 0;
      }

      const int nx = s.CursorX + t.StepX;
      const int ny = s.CursorY + t.StepY;
      const int c = screen.GetPixel(nx, ny);
      if (nx > kRightEdge || ny > kStepBottomEdge || !IsSquare(c)) s.KeyCode = 0;

      if (!message.empty()) {
        int16_t width = util.shared.ScreenCols;
        util.FlashMessage(width, message, 25, s.KeyChar, s.SoundLevel, kMessageScheme);
        message.clear();
        s.KeyCode = 0;
        if (move.nothing_passes) return PassTurn(game);
      }
      if (s.KeyCode == 0) {
        // The computer's choice was refused (it never sends a key without effect).
        if (move.computer) move.computer_refused = true;
        game.machine.ServePeriodic();
        game.machine.Idle();
        continue;
      }

      if (s.KeyCode > key::kSpace) {
        StepCursor(move, static_cast<int16_t>(nx), static_cast<int16_t>(ny), c);
      }
      if (s.KeyCode != key::kSpace) break;

      player.X = s.CursorX;
      player.Y = s.CursorY;
      player.Score = static_cast<int16_t>(player.Score - s.MoveDistance);
      util.ClearRows(util.shared.ScreenCols, 24, 25, 0);
      return MoveOutcome::kConfirmed;
    }
  }
}

}  // namespace tob::game
