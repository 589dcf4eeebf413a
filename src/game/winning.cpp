#include "game/winning.h"

#include "artplot/plotter.h"
#include "game/assist.h"
#include "game/board.h"
#include "game/fonts.h"
#include "game/game.h"
#include "game/music.h"
#include "game/shut_down.h"
#include "game/top_ten.h"
#include "game/waiting_points.h"

namespace tob::game {
namespace {

void SelectPages(Game& game, int drawn, int shown) {
  Screen& screen = game.machine.screen();
  screen.SetGraphicsMode(drawn, shown);
  screen.LoadPalette(game.util.shared.Palette.data());
}

// A clean board on the hidden page, for the next game start to copy; page 0 keeps the
// winner's screen meanwhile.
void PrepareNextBoard(Game& game) {
  GameState& s = game.state;
  SelectPages(game, 1, 0);
  game.machine.screen().ClearPage(1);
  PlotKeptDrawing(game, s.BoardPoints, s.BoardCount);
  SelectPages(game, 0, 0);
}

}  // namespace

int16_t WinningScore(int16_t score, int16_t player_count) {
  int value = score + 2 * player_count + 10;
  return static_cast<int16_t>(value < 20 ? 20 : value);
}

void WinGame(Game& game) {
  GameState& s = game.state;
  Screen& screen = game.machine.screen();
  modules::Utility& util = game.util;
  Player& winner = s.players[s.Current];
  ShowFinalScores(game);

  // No trace of the winner's marker may stay on the square the move started from.
  RepaintSquare(game, s.FromX, s.FromY);
  util.PaceWait(0);
  util.ClearRows(util.shared.ScreenCols, 24, 25, 0);
  std::string winner_name = winner.PlayerName;
  PlayRandomTune(game, 14);
  const std::string congratulations = "CONGRATULATIONS  " + winner_name + ".  You're the winner!";
  DrawFontLine(game, congratulations, s.CurrentColour, kWinnerFontSlot, 10, 325);
  winner.Score = WinningScore(winner.Score, s.PlayerCount);
  {
    const AwaitScope watching(game.machine, WatchWait({congratulations}));
    util.PaceWait(4);
  }

  std::string game_name = "TOBERICK";
  int16_t score = winner.Score;
  TopTenBox(util, game.input, s.SoundLevel, game.top_ten, game_name, winner_name,
            static_cast<float>(s.PlayerCount), score, s.RunBest);
  winner.Score = score;

  PrepareNextBoard(game);
  util.PaceWait(3);
  util.ClearRows(util.shared.ScreenCols, 24, 25, 0);
  screen.SetTextColour(14, 0);
  screen.Locate(25, 25);
  screen.Print("Play again");
  s.Answer.assign(1, 'Y');  // the default; assigned this way to keep GCC 12 quiet
  {
    const AwaitScope waiting(game.machine, YesNoWait("Play again (Y/n)?", true));
    util.AskYesNo(s.Answer, s.KeyChar, s.KeyCode);
  }
  if (s.Answer == "N") ShutDown(game);
}

}  // namespace tob::game
