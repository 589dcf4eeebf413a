#include "game/shut_down.h"

#include "artplot/wait_seconds.h"
#include "game/game.h"
#include "platform/errors.h"

namespace tob::game {
namespace {

// Shut-down runs under the soft handler: a step that fails is left out and the next one runs.
template <typename Step>
void SoftStep(Game& game, Step step) {
  try {
    step();
  } catch (const MachineError& error) {
    SoftFileError(game, error.code());
  }
}

void PlainTextScreen(Game& game) {
  Screen& screen = game.machine.screen();
  screen.SetTextMode(80);
  game.util.ApplyScheme(0);
  screen.Clear();
}

void Farewell(Game& game) {
  Screen& screen = game.machine.screen();
  screen.SetTextMode(40);
  screen.LoadPalette(game.util.shared.Palette.data());
  screen.SetTextColour(14, 6);
  screen.Clear();
  screen.Locate(5, 12);
  screen.SetCursorVisible(false);
  GameState& s = game.state;
  game.util.RandomTune(s.SoundLevel, 6, s.MusicPrefix, s.MusicTempo);
  s.MusicPrefix.clear();
  screen.Print("Thanks for playing");
  screen.SetTextColour(13, 2);
  screen.Locate(10, 12);
  screen.Print("                  ");
  screen.Locate(11, 12);
  screen.Print("     Toberick     ");
  screen.Locate(12, 12);
  screen.Print("                  ");
  artplot::WaitSeconds(game.machine, 3);
}

// The players were entered (or nobody took part at all) unless the dialogue stopped before
// the slot PlayerCount got its name: then there is nobody to thank.
bool PlayersWereEntered(const GameState& s) {
  bool counting = s.PlayerCount >= 1 && s.PlayerCount <= 4;
  return !(counting && s.players[s.PlayerCount].PlayerName.empty());
}

// The error message the screen showed, without its frame, and the error's code.
std::string ExitReason(const Game& game) {
  std::string text = game.util.shared.Message;
  if (text.rfind("< ", 0) == 0) text.erase(0, 2);
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, " >") == 0) text.resize(text.size() - 2);
  if (text.empty()) text = "the game ended on an error";
  return text + " (error " + std::to_string(game.state.FileError) + ")";
}

}  // namespace

void SoftFileError(Game& game, int code) {
  game.state.FileError = static_cast<int16_t>(code);
  if (code > 10) game.util.shared.Message = "< " + game.state.FileName + " not found or corrupt! >";
}

void FatalFileError(Game& game, int code) {
  game.state.FileError = static_cast<int16_t>(code != 0 ? code : kDeviceIoError);
  game.util.shared.Message = "< " + game.state.FileName + " not found or corrupt! >";
  ShutDown(game);
}

void ShutDown(Game& game) {
  Machine& machine = game.machine;
  SoftStep(game, [&] { PlainTextScreen(game); });
  const bool failed = game.state.FileError != 0;
  if (failed) {
    SoftStep(game, [&] {
      int16_t width = game.util.shared.ScreenCols;
      int16_t key_char = game.state.KeyChar;
      game.util.FlashMessage(width, game.util.shared.Message, 20, key_char, 2, 5);
      artplot::WaitSeconds(machine, 4);
    });
  } else if (PlayersWereEntered(game.state)) {
    SoftStep(game, [&] { Farewell(game); });
  }
  SoftStep(game, [&] { PlainTextScreen(game); });
  if (failed) machine.SetExitReason(ExitReason(game));
  throw ProgramExit{failed ? 1 : 0};
}

}  // namespace tob::game
