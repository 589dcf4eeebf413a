#include "game/spinner.h"

#include <array>
#include <string>

#include "game/computer.h"
#include "game/game.h"

namespace tob::game {
namespace {

// The pixel just above the label: board background unless something was drawn over the panel's
// surroundings.
constexpr int kProbeX = 567, kProbeY = 10;
constexpr int kResultX = 592, kResultY = 82;
constexpr int kPanelGround = 8;
constexpr double kStepSeconds = 0.1;

struct Point {
  int x, y;
};
constexpr std::array<Point, 5> kCompartmentSeeds = {
    Point{592, 42}, {592, 57}, {592, 82}, {592, 102}, {592, 122}};

void DrawPanel(Game& game) {
  Screen& screen = game.machine.screen();
  TurnState& turn = game.state.turn;
  turn.SpinnerColour = kSquareBorder;
  screen.SetTextColour(15, 0);
  screen.Locate(2, 71);
  screen.Print("SPINNER");
  screen.Box(562, 27, 612, 137, 15);
  screen.FloodFill(567, 32, kPanelGround, 15);
  screen.Box(564, 67, 610, 97, 15);
  // The grey frame and dividers cover the top and bottom of the white box, leaving its sides as
  // marks beside the middle compartment.
  const int grey = turn.SpinnerColour;
  screen.Box(567, 32, 607, 132, grey);
  screen.Box(568, 33, 606, 131, grey);
  screen.Box(567, 45, 607, 46, grey);
  screen.Box(567, 67, 607, 68, grey);
  screen.Box(567, 97, 607, 98, grey);
  screen.Box(567, 119, 607, 120, grey);
}

// Seven short tones, the last a rest of random length: one click of the spinner's pointer.
void Rattle(Game& game) {
  Random& random = game.machine.random();
  Speaker& speaker = game.machine.speaker();
  auto r = [&random] {
    int value = static_cast<int>(random.Next() * 100);
    return value > 99 ? 99 : value;
  };
  speaker.Sound(150 + r(), 0.1);
  speaker.Sound(350 + r(), 0.1);
  speaker.Sound(kSilentHz, 0.1);
  speaker.Sound(150 + r(), 0.1);
  speaker.Sound(kSilentHz, 0.1);
  speaker.Sound(550 + r(), 0.1);
  speaker.Sound(kSilentHz, random.Next() + 0.5);
}

}  // namespace

int16_t NextSpinnerColour(int16_t c) {
  if (c < kFirstBoardColour) c = kFirstBoardColour;
  ++c;
  return c > kLastBoardColour ? static_cast<int16_t>(kFirstBoardColour) : c;
}

void Spin(Game& game, int16_t& result) {
  Machine& machine = game.machine;
  Screen& screen = machine.screen();
  GameState& s = game.state;
  TurnState& turn = s.turn;

  game.mouse.MouseHide();
  if (screen.GetPixel(kProbeX, kProbeY) != kBoardBackground) {
    screen.FloodFill(kProbeX, kProbeY, kBoardBackground, kSquareBorder);
    result = 0;
  }
  if (result == 0) DrawPanel(game);

  int n = 0;
  do {
    n = RoundHalfEven(machine.random().Next() * 70.0);
  } while (n < 30 || n > 50);
  if (result == 0) {
    // A fresh panel shows two steps only, so every game begins from the same scroll state.
    n = 1;
    turn.SpinnerColour = NextSpinnerColour(turn.SpinnerColour);
    result = 1;
  }
  turn.SpinSteps = static_cast<int16_t>(n);
  // The computer's spin in a game in play (not the one that sets the spinner out at a start).
  const bool computer_spins =
      machine.host_choices().game_in_play && s.PrinceIndex != 0 && s.Current == s.PrinceIndex;

  for (int step = 0; step <= n; ++step) {
    for (const Point& seed : kCompartmentSeeds) {
      screen.FloodFill(seed.x, seed.y, turn.SpinnerColour, kSquareBorder);
      turn.SpinnerColour = NextSpinnerColour(turn.SpinnerColour);
    }
    if (s.SoundLevel != 0) Rattle(game);
    game.util.PaceWait(computer_spins ? ComputerSeconds(game, kStepSeconds) : kStepSeconds);
    machine.ServePeriodic();
  }

  result = static_cast<int16_t>(screen.GetPixel(kResultX, kResultY));
  game.util.ToneClick(s.SoundLevel, result);
  std::string key_text;
  int16_t key_code = 0, key_char = 0, digit = 0;
  game.util.LastKey(key_text, key_code, key_char, digit);
}

}  // namespace tob::game
