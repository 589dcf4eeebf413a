#pragma once
// The score table's file name: the one file of the game's folder that the game writes. The
// game, the lookup of where it is kept and the browser host take it from here, and the build
// writes it into the page's score_file.js (src/app/CMakeLists.txt reads this line).
namespace tob {

inline constexpr const char* kScoreFile = "TOBERICK.TOP";

}  // namespace tob
