/*
 * Runs the questions on the two bottom text rows that set a game up, and writes the answers
 * straight into the game's state. The one-off questions come first; then each player gives a name,
 * a colour and a corner, and the computer may take the first slot left over. Answer, KeyCode and
 * KeyChar are shared by all the questions, so each one presets Answer and reads the result before
 * the next begins. ColourMenu and CornerMenu carry the choices from player to player: a taken
 * entry becomes an empty string, which removes it from the printed line and from the allowed keys.
 */
#include "game/setup_dialogue.h"

#include <cctype>

#include "artplot/wait_seconds.h"
#include "game/board.h"
#include "game/game.h"
#include "game/input_helpers.h"
#include "game/music.h"
#include "game/shut_down.h"
#include "game/waiting_points.h"

namespace tob::game {
namespace {

constexpr char kFiller = '\xB0';  // "░": the first character of a menu's allowed list

void BlankQuestionRows(Game& game) { game.util.ClearRows(game.util.shared.ScreenCols, 24, 25, 7); }

void PrintAt(Game& game, int row, int col, const std::string& text) {
  Screen& screen = game.machine.screen();
  screen.Locate(row, col);
  screen.Print(text);
}

void SetColour(Game& game, int colour) { game.machine.screen().SetTextColour(colour, 0); }

// The sound question is asked while the title music still plays, so its wait serves the
// periodic event between polls; otherwise it is the yes/no question with the blink.
void AskSoundQuestion(Game& game) {
  GameState& s = game.state;
  Machine& machine = game.machine;
  game.util.PrintYesNoPrompt(s.Answer);
  game.util.WaitYesNo(s.Answer, s.KeyCode, s.KeyChar, BlinkingYesNoCursor(game.util, game.input),
                      [&machine](bool) {
                        machine.ServePeriodic();
                        machine.Idle();
                      });
}

void AskSound(Game& game) {
  GameState& s = game.state;
  SetColour(game, 14);
  PrintAt(game, 24, 10, "Do you want the sound on");
  s.Answer = "Y";
  {
    const AwaitScope waiting(game.machine, YesNoWait("Do you want the sound on (Y/n)?", true));
    AskSoundQuestion(game);
  }
  if (s.Answer == "N") {
    s.SoundLevel = 0;
    // After a yes the periodic event stays enabled, so the title music can go on until AskSpinMode
    // turns it off.
    game.machine.EnablePeriodic(false);
  } else {
    s.SoundLevel = kSoundOnLevel;
  }
  // Esc is acted on only after SoundLevel is set, because the farewell in ShutDown hands that
  // level to its tune.
  if (s.KeyCode == 27) ShutDown(game);
}

void AskSpinMode(Game& game) {
  GameState& s = game.state;
  s.SpinsPerTurn = 0;
  PrintAt(game, 24, 1, "Do want to play <S>ingle, <D>ouble, or <T>riple spin?  ");
  // The title music ends here for the rest of the run.
  game.machine.EnablePeriodic(false);
  std::string blink_alt;
  const AwaitScope waiting(game.machine,
                           SpinModeWait("Do want to play <S>ingle, <D>ouble, or <T>riple spin?"));
  while (s.SpinsPerTurn == 0) {
    game.util.PollKey(s.Answer, s.KeyCode, s.KeyChar, s.Digit);
    // Enter is recognised by its key code and given the character 13, so that it shares the case
    // of T: plain Enter means triple spin.
    if (s.KeyCode == 13) s.KeyChar = 13;
    switch (s.KeyChar) {
      case 'S':
        s.SpinsPerTurn = 1;
        break;
      case 'D':
        s.SpinsPerTurn = 2;
        break;
      case 13:
      case 'T':
        s.SpinsPerTurn = 3;
        break;
      case 27:
        // ShutDown ends by throwing, so control does not run on into the default case.
        ShutDown(game);
      default:
        s.Answer = " ";
        BlinkCursor(game.util, game.input, s.Answer, blink_alt);
        game.machine.Idle();
        break;
    }
  }
}

void AskMarking(Game& game) {
  GameState& s = game.state;
  BlankQuestionRows(game);
  PrintAt(game, 24, 1, "Do want the surprise locations marked");
  s.Answer = "N";
  {
    const AwaitScope waiting(game.machine,
                             YesNoWait("Do want the surprise locations marked (y/N)?", false));
    AskYesNoBlink(game.util, game.input, s.Answer, s.KeyCode, s.KeyChar);
  }
  // Anything but Y counts as no here, the reverse of the sound and computer player questions,
  // where only N declines.
  s.MarkBonus = s.Answer == "Y" ? 10 : 0;
}

void Introduce(Game& game) {
  BlankQuestionRows(game);
  game.machine.screen().Locate(24, 15);
  SetColour(game, 12);
  PlayRandomTune(game, 5);
  game.machine.screen().Print("I'd like to know all of the players names.      ");
  artplot::WaitSeconds(game.machine, 3);
}

// Colour entry 1..4 of the menu -> marker colour.
constexpr int16_t kMenuMarkerColour[5] = {0, 1, 3, 4, 5};

// Turns a key into a menu entry, with 0 for a key that names no colour; ChoseOpenEntry turns 0
// down. For example B gives entry 3, which kMenuMarkerColour maps to marker colour 4.
int ColourEntryForKey(char key) {
  switch (key) {
    case 'G':
      return 1;
    case 'P':
      return 2;
    case 'B':
      return 3;
    case 'R':
      return 4;
    default:
      return 0;
  }
}

// A choice counts only when it was a typed key of an entry still open: Enter, Esc or a click
// return the last character seen, which may be a colour or corner someone already took.
bool ChoseOpenEntry(const GameState& s, const std::array<std::string, 5>& menu, int entry) {
  // The range test must come before the lookup: a corner entry is a character less '0', so the
  // filler or a letter gives an index outside the array.
  return entry >= 1 && entry <= 4 && s.KeyCode > 27 && !menu[entry].empty();
}

// The open entries as the menu prints them, one after the other.
std::string MenuLine(const std::array<std::string, 5>& menu) {
  std::string line;
  for (int entry = 1; entry <= 4; ++entry) line += menu[entry];
  return line;
}

std::string AllowedKeys(const std::array<std::string, 5>& menu) {
  std::string allowed(1, kFiller);
  for (int entry = 1; entry <= 4; ++entry) {
    // An open entry must hold its key as its second character, after the opening bracket. With one
    // entry taken, the result is the filler and the three other keys.
    if (!menu[entry].empty()) allowed += menu[entry][1];
  }
  return allowed;
}

void ChooseColour(Game& game, Player& player) {
  GameState& s = game.state;
  Screen& screen = game.machine.screen();
  constexpr const char* kQuestion = "Press the <KEY> for the color want to use:   ";
  const AwaitScope waiting(game.machine, MenuWait(WaitKind::kColour, s.ColourMenu,
                                                  {kQuestion + MenuLine(s.ColourMenu)}));
  for (;;) {
    PrintAt(game, 24, 1, kQuestion);
    // Taken before the entries are printed, since they move the cursor on. The question fills
    // columns 1 to 45 and leaves the cursor at 46, so the answer goes to column 44, the middle one
    // of its three closing blanks.
    const int answer_col = screen.cursor_col() - 2;
    for (int entry = 1; entry <= 4; ++entry) screen.Print(s.ColourMenu[entry]);
    // Answer carries the allowed keys into MenuKey and the pressed key out of it, so it is rebuilt
    // on every round.
    s.Answer = AllowedKeys(s.ColourMenu);
    screen.Locate(24, answer_col);
    MenuKey(game.util, game.input, s.Answer, s.KeyCode, s.KeyChar, s.Digit);
    const int entry = s.Answer.empty() ? 0 : ColourEntryForKey(s.Answer[0]);
    if (!ChoseOpenEntry(s, s.ColourMenu, entry)) continue;
    player.MarkerColour = kMenuMarkerColour[entry];
    s.ColourMenu[entry].clear();
    BlankLegendBox(game, player.MarkerColour);
    return;
  }
}

// Works like ChooseColour, but the menu has row 24 and the question row 25. The question is
// printed last, so the cursor is left behind it for the answer. The corner's position goes into
// WorkX and WorkY, where AskPlayer picks it up to draw the marker.
void ChooseCorner(Game& game, Player& player) {
  GameState& s = game.state;
  Screen& screen = game.machine.screen();
  constexpr const char* kQuestion = "Press the <KEY> for the corner want to use:  ";
  const AwaitScope waiting(
      game.machine, MenuWait(WaitKind::kCorner, s.CornerMenu, {MenuLine(s.CornerMenu), kQuestion}));
  for (;;) {
    screen.Locate(24, 1);
    for (int entry = 1; entry <= 4; ++entry) screen.Print(s.CornerMenu[entry]);
    PrintAt(game, 25, 1, kQuestion);
    s.Answer = AllowedKeys(s.CornerMenu);
    MenuKey(game.util, game.input, s.Answer, s.KeyCode, s.KeyChar, s.Digit);
    const int entry = s.Answer.empty() ? 0 : s.Answer[0] - '0';
    if (!ChoseOpenEntry(s, s.CornerMenu, entry)) continue;
    player.PlayerCorner = static_cast<int16_t>(entry);
    s.CornerMenu[entry].clear();
    s.WorkX = kCorners[entry].x;
    s.WorkY = kCorners[entry].y;
    return;
  }
}

enum class NameResult { kNamed, kFinished };

NameResult AskPlayer(Game& game, int slot) {
  GameState& s = game.state;
  Player& player = s.players[slot];
  BlankQuestionRows(game);
  constexpr const char* kHelp =
      "Please type your name above.   Just press <Enter> if you are finished.";
  constexpr const char* kQuestion = "Player's name:  ";
  PrintAt(game, 25, 1, kHelp);
  PrintAt(game, 24, 1, kQuestion);
  s.Answer = " ";
  int16_t width = 15;
  int16_t exit_code = 0;
  int16_t pos = 1;
  {
    const AwaitScope waiting(game.machine, NameWait({kQuestion, kHelp}));
    // The field starts at column 17, right after the 16 characters of the question.
    LineEditor(game.util, game.input, s.SoundLevel, s.Answer, width, exit_code, 24, 17, pos, 10);
  }
  // Esc in the name field finishes the naming like an empty name: whatever was typed is
  // dropped, so the players stay in slots 1..PlayerCount.
  if (exit_code == 27 || s.Answer.empty()) return NameResult::kFinished;
  CapitaliseName(s.Answer);
  player.PlayerName = s.Answer;
  BlankQuestionRows(game);
  ChooseColour(game, player);
  BlankQuestionRows(game);
  ChooseCorner(game, player);
  DrawMarker(game, player.MarkerColour, s.WorkX, s.WorkY);
  return NameResult::kNamed;
}

// Slot is the one where naming stopped, so the computer follows the last person without a gap:
// after two people it takes slot 3 and PlayerCount goes from 2 to 3.
void AskComputerPlayer(Game& game, int slot) {
  GameState& s = game.state;
  BlankQuestionRows(game);
  SetColour(game, 12);
  PrintAt(game, 24, 20, "May Prince Toberick play too");
  s.Answer.clear();  // the default is yes
  {
    const AwaitScope waiting(game.machine, YesNoWait("May Prince Toberick play too (Y/n)?", true));
    AskYesNoBlink(game.util, game.input, s.Answer, s.KeyCode, s.KeyChar);
  }
  if (s.Answer == "N") return;

  Player& prince = s.players[slot];
  s.PrinceIndex = static_cast<int16_t>(slot);
  prince.PlayerName = "Prince Toberick";
  ++s.PlayerCount;
  // At most three people have chosen by now and each cleared one entry per menu, so both loops
  // find an open one. The entry is not cleared, as nobody chooses after the computer.
  for (int entry = 1; entry <= 4; ++entry) {
    if (s.ColourMenu[entry].empty()) continue;
    prince.MarkerColour = kMenuMarkerColour[ColourEntryForKey(s.ColourMenu[entry][1])];
    BlankLegendBox(game, prince.MarkerColour);
    break;
  }
  for (int entry = 1; entry <= 4; ++entry) {
    if (s.CornerMenu[entry].empty()) continue;
    prince.PlayerCorner = static_cast<int16_t>(entry);
    s.WorkX = kCorners[entry].x;
    s.WorkY = kCorners[entry].y;
    break;
  }
  DrawMarker(game, prince.MarkerColour, s.WorkX, s.WorkY);
}

}  // namespace

void CapitaliseName(std::string& name) {
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which
  // characters above 127 have where char is signed.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name.empty()) return;
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  // Stops one short of the end, so a closing blank has no successor to change. "mary ANN" becomes
  // "Mary Ann"; with a leading blank, " ann" stays as it is, because the blank at index 0 is not
  // looked at.
  for (std::size_t i = 1; i + 1 < name.size(); ++i) {
    if (name[i] == ' ') {
      name[i + 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i + 1])));
    }
  }
}

void SetupDialogue(Game& game) {
  GameState& s = game.state;
  AskSound(game);
  AskSpinMode(game);
  AskMarking(game);
  Introduce(game);

  // Both menus are refilled here because the choices of an earlier run of the dialogue leave
  // entries empty.
  s.ColourMenu = kFullColourMenu;
  s.CornerMenu = kFullCornerMenu;
  s.PlayerCount = 0;
  for (int slot = 1; slot <= 4; ++slot) {
    if (AskPlayer(game, slot) == NameResult::kFinished) {
      AskComputerPlayer(game, slot);
      return;
    }
    // A player counts only once name, colour and corner are all in. When four people are named the
    // loop ends without asking about the computer player.
    ++s.PlayerCount;
  }
}

}  // namespace tob::game
