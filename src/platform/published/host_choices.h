#pragma once
// What a player chose in the host that the game itself honours, and what the game tells the
// host about where it is. None of it is a rule: the computer's pace only shortens the waits that
// let people follow its turn, and the game's sound is what a "yes" at the setup's sound question
// gives. Everything here is off or neutral until a host changes it.
#include <functional>
#include <string>
#include <vector>

namespace tob {

struct HostChoices {
  // The computer player's own waits and spin run this many times faster: 1, 2 or 4.
  int computer_pace = 1;

  // A game has begun and nobody has won it yet: closing the window asks first.
  bool game_in_play = false;

  // The players of the game set up, in their turn order, as the game shows them; empty until the
  // first turn. A room gives each a seat, so that a guest far away plays one of them.
  struct Player {
    std::string name;
    int marker_colour = 0;  // the attribute of its marker
    bool computer = false;  // Prince Toberick: nobody's seat
    bool operator==(const Player&) const = default;
  };
  std::vector<Player> players;
  // Whose turn the game waits on, an index into players, from the turn's first prompt to its
  // end (the spin, the move, a surprise's window); -1 between turns, in the setup and after a
  // win. Only that player's keys are meant for the game then.
  int turn_player = -1;

  // The game's own sound switch, as the setup's answer set it, when the game has said how to
  // ask it; a host turns it on when the player asks for sound the game was told to keep off.
  std::function<bool()> game_sound_on;
  std::function<void()> turn_game_sound_on;

  bool GameSoundOff() const { return game_sound_on && !game_sound_on(); }
};

}  // namespace tob
