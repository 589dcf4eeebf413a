#pragma once
// The score table's file name: the one file of the game's folder that the game writes. The
// game, the lookup of where it is kept, and the browser host (which hands the name to its page)
// all take it from here.
namespace tob {

inline constexpr const char* kScoreFile = "TOBERICK.TOP";

}  // namespace tob
