#pragma once
// What the game publishes at each of its waiting points (see platform/published/awaiting.h): the
// keys that answer, with the labels a button shows, the default and the words on the screen. The
// hosts turn it into buttons and speech; nothing here changes what the game does with a key.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"

namespace tob::game {

struct Game;
struct Player;

// Says what the game waits for while this lives, and that it waits for nothing once it ends
// (by an answer or by the program ending).
class AwaitScope {
 public:
  AwaitScope(Machine& machine, Awaiting awaiting) : machine_(machine) {
    machine_.Await(std::move(awaiting));
  }
  ~AwaitScope() { machine_.Await({}); }
  AwaitScope(const AwaitScope&) = delete;
  AwaitScope& operator=(const AwaitScope&) = delete;

 private:
  Machine& machine_;
};

// A yes/no question; the words as the row shows them, " (Y/n)?" included.
Awaiting YesNoWait(const std::string& question, bool default_yes);
Awaiting SpinModeWait(const std::string& question);
// The colour or corner menu (kind kColour or kCorner): a key per entry still open.
Awaiting MenuWait(WaitKind kind, const std::array<std::string, 5>& menu,
                  const std::vector<std::string>& words);
// The name field: the letters, space, Backspace and Enter.
Awaiting NameWait(const std::vector<std::string>& words);
// Whose turn it is, and the spin key; a computer player's turn is only watched.
Awaiting SpinWait(const std::string& line, bool computer);
// The move after a spin to spun_name: the arrows, Home, Space to confirm, Enter to spin again
// while the player may; a computer player's move is only watched.
Awaiting MoveWait(const std::vector<std::string>& words, const std::string& spun_name,
                  bool may_spin, bool computer);
// A window or message waiting for Space.
Awaiting ContinueWait(const std::vector<std::string>& words);
// Something shown while the game goes on by itself.
Awaiting WatchWait(const std::vector<std::string>& words);

// The button label of a menu entry: "<G>reen  " -> "Green", "<1> Top left   " -> "Top left".
std::string MenuEntryLabel(const std::string& entry);

}  // namespace tob::game
