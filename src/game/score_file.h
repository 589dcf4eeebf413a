#pragma once
// The score table's file name: the one file of the game's folder that the game writes. The
// game, the lookup of where it is kept and the browser host take it from here; the build reads
// this line (CMakeLists.txt) for the page's score_file.js, the manual and the tests of the
// installed game.
namespace tob {

inline constexpr const char* kScoreFile = "TOBERICK.TOP";

}  // namespace tob
