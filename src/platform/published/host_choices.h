#pragma once
// What a player chose in the host that the game itself honours, and what the game tells the
// host about where it is. None of it is a rule: the computer's pace only shortens the waits that
// let people follow its turn, and the game's sound is what a "yes" at the setup's sound question
// gives. Everything here is off or neutral until a host changes it.
#include <functional>

namespace tob {

struct HostChoices {
  // The computer player's own waits and spin run this many times faster: 1, 2 or 4.
  int computer_pace = 1;

  // A game has begun and nobody has won it yet: closing the window asks first.
  bool game_in_play = false;

  // The game's own sound switch, as the setup's answer set it, when the game has said how to
  // ask it; a host turns it on when the player asks for sound the game was told to keep off.
  std::function<bool()> game_sound_on;
  std::function<void()> turn_game_sound_on;

  bool GameSoundOff() const { return game_sound_on && !game_sound_on(); }
};

}  // namespace tob
