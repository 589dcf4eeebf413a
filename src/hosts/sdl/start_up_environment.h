#pragma once
// What the window system would otherwise spend the first frame's time on, settled before it
// starts: for as long as this object lives (SDL's start), the process's environment says
//  - where the desktop's session bus would be, when none is known: without it the bus library
//    starts a bus of its own for us, a fork and exec the window never needs;
//  - which compose table the X input method reads, when the player has chosen none: a small one
//    of the accented letters the game can show, typed with dead keys or a compose key, instead
//    of the locale's table of thousands of sequences (a tenth of the time to the first frame).
#include <string>
#include <string_view>

namespace tob::sdl {

class StartUpEnvironment {
 public:
  StartUpEnvironment();
  ~StartUpEnvironment();
  StartUpEnvironment(const StartUpEnvironment&) = delete;
  StartUpEnvironment& operator=(const StartUpEnvironment&) = delete;

 private:
  int compose_fd_ = -1;
};

// The compose table, in the X compose file's syntax.
std::string SmallComposeTable();

}  // namespace tob::sdl
