#include "game/move_marker.h"

#include <string>

#include "game/board.h"
#include "game/closest_square.h"
#include "game/computer.h"
#include "game/game.h"

namespace tob::game {
namespace {

namespace key = modules::key;

constexpr int kMessageScheme = 10;  // 15 on 0
constexpr int kRightmostX = 505;
constexpr int kLowestY = 300;

bool IsSquare(int attribute) { return attribute >= 1 && attribute != kBoardBackground; }

void PrintPrompt(Game& game) {
  GameState& s = game.state;
  Screen& screen = game.machine.screen();
  screen.SetTextColour(s.CurrentColour, 0);
  screen.Locate(24, 10);
  screen.Print("Move marker to nearest matching color and press <SPACE>");
  if (s.players[s.Current].SpinsLeft != 0) {
    screen.Locate(25, 20);
    screen.Print("or press <ENTER> to spin again");
  }
  screen.Print(".");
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

}  // namespace

MoveOutcome MoveMarker(Game& game) {
  GameState& s = game.state;
  TurnState& t = s.turn;
  Screen& screen = game.machine.screen();
  modules::Utility& util = game.util;
  mmouse::Mouse& mouse = game.mouse;
  std::string& message = util.shared.Message;
  Player& player = s.players[s.Current];
  const bool computer = s.Current == s.PrinceIndex;
  // A refused choice of the computer player is followed by a square that passes, found by
  // trying them all; if there is none, or that too is refused, its turn passes.
  bool computer_refused = false;
  bool computer_last_try = false;
  bool nothing_passes = false;

  s.CursorX = s.FromX;
  s.CursorY = s.FromY;
  // Where the cursor marker is drawn.
  int16_t shown_x = s.FromX, shown_y = s.FromY;
  if (mouse.MousePresent != 0) mouse.MouseSetPos(s.FromX, s.FromY);
  util.ClearRows(util.shared.ScreenCols, 24, 25, 0);

  for (;;) {
    PrintPrompt(game);
    for (;;) {
      mouse.MouseShow();
      if (computer && computer_refused) {
        // Off the refused square first, so that the search sees the board without it.
        TakeOffCursorMarker(game);
        shown_x = s.FromX;
        shown_y = s.FromY;
        int16_t x = 0, y = 0, distance = 0;
        if (computer_last_try ||
            !FindPassingSquare(screen, s.FromX, s.FromY, s.FromX, s.FromY, s.CurrentColour,
                               s.SpunColour, x, y, distance)) {
          PutMarkerBack(game);
          util.ClearRows(util.shared.ScreenCols, 24, 25, 0);
          return MoveOutcome::kPassed;
        }
        computer_last_try = true;
        s.KeyCode = key::kSpace;
        s.KeyChar = 'N';
        game.mouse.MouseSetPos(x, y);
        s.CursorX = x;
        s.CursorY = y;
      } else if (computer) {
        if (ComputerMove(game) == ComputerChoice::kSpinAgain) return MoveOutcome::kSpinAgain;
      } else {
        util.PollKey(s.Answer, s.KeyCode, s.KeyChar, s.Digit);
      }

      if (s.KeyCode == key::kEnter && player.SpinsLeft != 0) {
        player.Score = static_cast<int16_t>(player.Score - 2);
        return MoveOutcome::kSpinAgain;
      }
      if (s.KeyCode != 0) {
        player.SpinsLeft = 0;
        mouse.MouseHide();
      }
      t.StepX = 0;
      t.StepY = 0;

      bool pointed_off_squares = false;
      if (s.KeyCode == key::kSpace) {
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
        const int c = screen.GetPixel(s.CursorX, s.CursorY);
        if (IsSquare(c)) {
          RepaintSquare(game, s.FromX, s.FromY);
          if (!computer && t.PrevX != 0 && (s.CursorX != t.PrevX || s.CursorY != t.PrevY)) {
            RepaintSquare(game, t.PrevX, t.PrevY);
            UncoverMarker(game);
          }
          DrawMarker(game, s.CurrentColour, s.CursorX, s.CursorY);
          shown_x = s.CursorX;
          shown_y = s.CursorY;
          if (c < kFirstBoardColour && c != s.CurrentColour) t.Covered = static_cast<int16_t>(c);
          if (t.Covered != 0) message = kAnotherPlayersMessage;
        } else {
          pointed_off_squares = true;
        }
      }

      switch (s.KeyCode) {
        case key::kLeft:
          t.StepX = -40;
          break;
        case key::kRight:
          t.StepX = 40;
          break;
        case key::kUp:
          t.StepY = -31;
          break;
        case key::kDown:
          t.StepY = 31;
          break;
        case key::kHome:
          break;
        case key::kSpace:
          if (t.Covered != 0) {
            // refused; the message is already waiting
          } else if (s.CursorX == s.FromX && s.CursorY == s.FromY) {
            message = kMustMoveMessage;
          } else if (screen.GetPixel(s.CursorX - 15, s.CursorY) != s.SpunColour) {
            message = kWrongColourMessage;
          } else {
            s.MoveDistance = 100;
            ClosestSquare(game, s.MoveDistance, s.CurrentColour, s.FromX, s.FromY, s.CursorX,
                          s.CursorY);
            const WalkEnd check = ClosestSquare(game, s.MoveDistance, s.SpunColour, s.FromX,
                                                s.FromY, s.CursorX, s.CursorY);
            if (check == WalkEnd::kCheckFailed && !computer) {
              // The rule does not promise that any square passes; rather than leave the player
              // only Esc, the turn ends when none does.
              int16_t x = 0, y = 0, distance = 0;
              nothing_passes = !FindPassingSquare(screen, s.FromX, s.FromY, s.CursorX, s.CursorY,
                                                  s.CurrentColour, s.SpunColour, x, y, distance);
              if (nothing_passes) message = kNoSquarePassesMessage;
            }
          }
          if (pointed_off_squares) {
            // A click off the squares: nothing was drawn there, so the cursor stays on the
            // square that shows the marker, and the confirmation is refused.
            s.CursorX = shown_x;
            s.CursorY = shown_y;
            s.KeyCode = 0;
          }
          break;
        case key::kEsc:
          return MoveOutcome::kEsc;
        default:
          s.KeyCode = 0;
          break;
      }

      const int nx = s.CursorX + t.StepX;
      const int ny = s.CursorY + t.StepY;
      const int c = screen.GetPixel(nx, ny);
      if (nx > kRightmostX || ny > kLowestY || !IsSquare(c)) s.KeyCode = 0;

      if (!message.empty()) {
        int16_t width = util.shared.ScreenCols;
        util.FlashMessage(width, message, 25, s.KeyChar, s.SoundLevel, kMessageScheme);
        message.clear();
        s.KeyCode = 0;
        if (nothing_passes) {
          PutMarkerBack(game);
          util.ClearRows(util.shared.ScreenCols, 24, 25, 0);
          return MoveOutcome::kPassed;
        }
      }
      if (s.KeyCode == 0) {
        // The computer's choice was refused (it never sends a key without effect).
        if (computer) computer_refused = true;
        game.machine.ServePeriodic();
        game.machine.Idle();
        continue;
      }

      if (s.KeyCode > key::kSpace) {
        RepaintSquare(game, s.CursorX, s.CursorY);
        int moved_onto = c;
        if (s.KeyCode == key::kHome) {
          s.CursorX = s.FromX;
          s.CursorY = s.FromY;
          moved_onto = 100;  // the start square is never another player's
        } else {
          s.CursorX = static_cast<int16_t>(nx);
          s.CursorY = static_cast<int16_t>(ny);
        }
        UncoverMarker(game);
        if (moved_onto < kFirstBoardColour && moved_onto != s.CurrentColour) {
          t.Covered = static_cast<int16_t>(moved_onto);
        }
        DrawMarker(game, s.CurrentColour, s.CursorX, s.CursorY);
        shown_x = s.CursorX;
        shown_y = s.CursorY;
        mouse.MouseSetPos(s.CursorX, s.CursorY);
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
