/*
 * Plays a game from the clean board to a win. PlayTurnsUntilWin repeats NextTurn, which picks the
 * slot with PassTheTurn, waits for the spin key, then spins, tests the required colour and moves,
 * looping while the player spins again. A new game needs StartGame first: it clears the credits
 * PassTheTurn counts and sets the Current it steps on from. The steps talk through GameState: the
 * key wait leaves its answer in KeyCode and Spin leaves its result in SpunColour for the step that
 * follows.
 */
#include "game/turns.h"

#include <string>

#include "artplot/wait_seconds.h"
#include "game/assist.h"
#include "game/board.h"
#include "game/computer.h"
#include "game/game.h"
#include "game/kept_game.h"
#include "game/move_marker.h"
#include "game/music.h"
#include "game/shut_down.h"
#include "game/spinner.h"
#include "game/surprises.h"
#include "game/turn_publication.h"
#include "game/waiting_points.h"

namespace tob::game {
namespace {

namespace key = modules::key;

constexpr int kRequiredScheme = 1;
constexpr int16_t kKingsMercyTries = 4;  // failed tries after which the King lifts a requirement
// A requirement that begins with Tries at 2 is lifted on the third miss; one that begins at 0, on
// the fifth.
constexpr int16_t kTriesAfterRequirement = 2;

bool OnGoal(const Player& p) { return p.X == kGoalX && p.Y == kGoalY; }

// Who begins: at random, or with a chance of 0.3 the lowest scorer of the previous game (player
// 1 before the first game, when every score is 0). When nobody scored below 100 there is no
// lowest scorer and the random choice stands.
void ChooseWhoBegins(Game& game) {
  GameState& s = game.state;
  Random& random = game.machine.random();
  s.Current = 0;
  do {
    // A number outside 1..PlayerCount is drawn again: with 2 players, a 0 or a 5 is thrown away.
    s.Current = static_cast<int16_t>(RoundHalfEven(random.Next() * 6.0));
  } while (s.Current < 1 || s.Current > s.PlayerCount);
  int16_t low = 100;
  int16_t lowest = 0;
  for (int p = 1; p <= s.PlayerCount; ++p) {
    // The strict comparison gives a tie to the lower slot: scores 40, 25, 25 choose player 2.
    if (s.players[p].Score < low) {
      low = s.players[p].Score;
      lowest = static_cast<int16_t>(p);
    }
  }
  // NextTurn gives the first turn to the player after Current.
  if (random.Next() < 0.3f && lowest != 0) s.Current = static_cast<int16_t>(lowest - 1);
}

// Returns with Enter or Esc in KeyCode, which NextTurn tests; a person's other keys are dropped.
void WaitForSpinKey(Game& game) {
  GameState& s = game.state;
  if (s.Current == s.PrinceIndex) {
    ComputerSpinKey(game);
    return;
  }
  for (;;) {
    game.util.PollKey(s.Answer, s.KeyCode, s.KeyChar, s.Digit);
    if (s.KeyCode == key::kEnter || s.KeyCode == key::kEsc) return;
    game.machine.ServePeriodic();
    game.machine.Idle();
  }
}

// A required colour not spun: 2 points and the turn. Returns true when the turn is over.
bool MissedRequiredColour(Game& game) {
  GameState& s = game.state;
  Player& player = s.players[s.Current];
  modules::Utility& util = game.util;
  if (player.RequiredColour == s.SpunColour) {
    player.RequiredColour = 0;
    player.Tries = kTriesAfterRequirement;
  }
  if (player.RequiredColour <= 0) return false;

  // Tries counts the misses already paid for, so with 3 this miss still costs 2 points and the
  // turn, and with 4 the player may move.
  if (player.Tries < kKingsMercyTries) {
    s.ColourCode = player.RequiredColour;
    ColourNameLookup(game);
    std::string& message = util.shared.Message;
    message = "<  Sorry!  You must spin " + s.ColourName + " to move.  >";
    util.shared.SchemeFg[kRequiredScheme] = player.RequiredColour;
    util.shared.SchemeBg[kRequiredScheme] = 0;
    int16_t width = util.shared.ScreenCols;
    util.FlashMessage(width, message, 25, s.KeyChar, s.SoundLevel, kRequiredScheme);
    player.Score = static_cast<int16_t>(player.Score - 2);
    ++player.Tries;
    artplot::WaitSeconds(game.machine, 1);
    message.clear();
    return true;
  }

  // The King's mercy, in the colour of the last "Sorry" shown, whoever's it was.
  Screen& screen = game.machine.screen();
  screen.Locate(25, 13);
  screen.SetTextColour(util.shared.SchemeFg[kRequiredScheme], 0);
  PlayRandomTune(game, 8);
  screen.Print(" King Toberick says, 'You've tried long enough!' ");
  player.RequiredColour = 0;
  player.Tries = kTriesAfterRequirement;
  artplot::WaitSeconds(game.machine, 4);
  return false;
}

}  // namespace

void StartGame(Game& game) {
  GameState& s = game.state;
  Screen& screen = game.machine.screen();
  if (s.PlayerCount > 4) s.PlayerCount = 4;
  // This has to come before ChooseWhoBegins, whose draw loop could never end with no players.
  if (s.PlayerCount <= 0) ShutDown(game);
  game.keeping.turn = 0;

  screen.SetGraphicsMode(0, 0);
  screen.LoadPalette(game.util.shared.Palette.data());
  // Page 1 holds the clean board; after a win PrepareNextBoard draws it there for this copy.
  screen.CopyPage(1, 0);
  for (int colour : {1, 5, 3, 4}) BlankLegendBox(game, colour);

  s.SpunColour = 0;
  Spin(game, s.SpunColour);
  // Must run before the loop below resets Score, because it compares the scores of the previous
  // game.
  ChooseWhoBegins(game);
  // Before the markers are set out, so a start corner can hide a surprise.
  PlaceSurprises(game);

  for (int p = 1; p <= s.PlayerCount; ++p) {
    Player& player = s.players[p];
    player.TurnCredit = 0;
    player.RequiredColour = 0;
    player.Tries = 0;
    player.Score = static_cast<int16_t>(100 - s.MarkBonus);
    // Any other corner number would index kCorners wrongly, so it leaves X and Y as they were.
    if (player.PlayerCorner >= 1 && player.PlayerCorner <= 4) {
      player.X = kCorners[player.PlayerCorner].x;
      player.Y = kCorners[player.PlayerCorner].y;
    }
    DrawMarker(game, player.MarkerColour, player.X, player.Y);
  }
  s.turn.Covered = 0;
}

// With three players, Current 1 and credits 0, -1, 0, slot 2 rises to 0 and is passed over, slot 3
// rises to 1, plays and drops back to 0. If slot 1 had held a credit, it would have played again
// at once.
int16_t PassTheTurn(GameState& s) {
  while (s.players[s.Current].TurnCredit < 1) {
    s.Current = static_cast<int16_t>(s.Current >= s.PlayerCount ? 1 : s.Current + 1);
    ++s.players[s.Current].TurnCredit;
  }
  --s.players[s.Current].TurnCredit;
  return s.Current;
}

TurnEnd NextTurn(Game& game) {
  GameState& s = game.state;
  Screen& screen = game.machine.screen();
  modules::Utility& util = game.util;

  game.mouse.MouseHide();
  Player& player = s.players[PassTheTurn(s)];
  // Built after PassTheTurn, since it reads the new Current; its destructor ends the published
  // turn on every return below.
  const TurnPublication turn(game.machine, s);

  s.CurrentColour = player.MarkerColour;
  player.SpinsLeft = s.SpinsPerTurn;
  ShowTurnOnScoreboard(game);
  // The square is noted before the move because WinGame repaints it to remove the marker left
  // there.
  s.FromX = player.X;
  s.FromY = player.Y;
  DrawMarker(game, s.CurrentColour, s.FromX, s.FromY);

  util.ClearRows(util.shared.ScreenCols, 24, 25, 0);
  screen.SetTextColour(s.CurrentColour, 0);
  screen.Locate(24, 10);
  const std::string prompt =
      "It's your turn " + player.PlayerName + "." + "   Press <ENTER> to spin!";
  screen.Print(prompt);
  int16_t pitch = static_cast<int16_t>(s.CurrentColour + 6);
  util.ToneClick(s.SoundLevel, pitch);
  pitch = static_cast<int16_t>(s.CurrentColour + 8);
  util.ToneClick(s.SoundLevel, pitch);

  {
    // The braces end the published wait before the spinner starts.
    const AwaitScope waiting(game.machine, SpinWait(prompt, s.Current == s.PrinceIndex));
    WaitForSpinKey(game);
  }
  for (;;) {
    if (s.KeyCode == key::kEsc) ShutDown(game);
    Spin(game, s.SpunColour);
    if (player.SpinsLeft > 0) --player.SpinsLeft;
    // A requirement that was met or lifted is now 0, so another spin in this turn is free of it.
    if (MissedRequiredColour(game)) return TurnEnd::kOver;

    ShowMoveHint(game);
    MoveOutcome outcome = MoveMarker(game);
    ClearMoveHint(game);
    if (outcome == MoveOutcome::kSpinAgain) {
      // The loop tests KeyCode first, so it is set as if Enter had been pressed at the prompt.
      s.KeyCode = key::kEnter;
      continue;
    }
    if (outcome == MoveOutcome::kEsc) ShutDown(game);
    if (outcome == MoveOutcome::kPassed) break;

    // The castle is tested first, so a winning move sets off no surprise.
    if (OnGoal(player)) return TurnEnd::kWon;
    SurpriseSquare(game);
    break;
  }
  // Catches an Esc given while a surprise was waiting; a passed move comes through here too.
  util.LastKey(s.Answer, s.KeyCode, s.KeyChar, s.Digit);
  if (s.KeyCode == key::kEsc) ShutDown(game);
  return TurnEnd::kOver;
}

void PlayTurnsUntilWin(Game& game, FirstTurn first) {
  bool keep = first == FirstTurn::kNew;
  for (;;) {
    // Keeping comes before NextTurn, while PassTheTurn has not yet changed Current or the credits.
    if (keep) KeepGameAtTurnStart(game);
    keep = true;
    if (NextTurn(game) == TurnEnd::kWon) break;
  }
  ForgetKeptGame(game);
}

}  // namespace tob::game
