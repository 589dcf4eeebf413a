#pragma once
// Where the score table is kept: beside the data files when the player may write there (a build
// folder, a portable copy), else in the player's own data folder, seeded from the table shipped
// with the data files on first use.
#include <filesystem>
#include <string>

#include "game/score_file.h"

namespace tob::folders {

struct ScoreFolder {
  std::filesystem::path folder;  // where the game reads and writes the score table
  bool kept = true;              // false: the folder cannot be written, no score will be kept
  std::string warning;           // why not, for the player, said once at start
};

// installed: the data folder is the installed share/toberick, whose table belongs to the package
// and is never written even by a user who could. user_folder may be empty (no home folder).
ScoreFolder ChooseScoreFolder(const std::filesystem::path& data_folder, bool installed,
                              const std::filesystem::path& user_folder);

// True when a new file can be made in folder: the score table there, if any, is replaced by
// rename, so its own rights do not matter.
bool CanWriteScores(const std::filesystem::path& folder);

}  // namespace tob::folders
