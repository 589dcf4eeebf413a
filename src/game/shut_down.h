#pragma once
// Leaving the program: the error message or the farewell screen, then ProgramExit.
namespace tob::game {

struct Game;

// Leaves graphics, shows the waiting file error (row 20, 4 seconds) or the farewell screen,
// and ends the program by throwing tob::ProgramExit (status 0, or 1 after a file error).
[[noreturn]] void ShutDown(Game& game);

// A failure while reading the drawing file: records it, frames the message naming
// state.FileName, and goes to ShutDown.
[[noreturn]] void FatalFileError(Game& game, int code);

// A failure in a phase that carries on: records the code and, for file and data errors (codes
// above 10), frames the message naming state.FileName. The caller skips the failed step.
void SoftFileError(Game& game, int code);

}  // namespace tob::game
