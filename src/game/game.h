#pragma once
// The context every game operation takes: the machine, what the game remembers, and the one
// state object of each library the game drives. Built once per run by RunGame.
#include "artplot/drawing_state.h"
#include "fontmini/font_mini.h"
#include "game/game_state.h"
#include "game/input_helpers.h"
#include "game/kept_game.h"
#include "game/scoreboard.h"
#include "game/top_ten.h"
#include "mmouse/mouse.h"
#include "modules/utility.h"
#include "platform/machine.h"

namespace tob::game {

struct Game {
  explicit Game(Machine& m) : machine(m), mouse(m), util(m, mouse) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Machine& machine;
  GameState state;
  mmouse::Mouse mouse;
  modules::Utility util;
  artplot::Plotter plotter;
  fontmini::FontMini font;
  InputState input;
  TopTenTable top_ten;
  ScoreboardView scoreboard;  // what the overlay's scoreboard shows of the state
  Keeping keeping;
};

}  // namespace tob::game
