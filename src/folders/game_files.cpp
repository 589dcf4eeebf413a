/*
 * Settles the data folder first, because the score folder depends on it and on whether it is an
 * installed copy; only a failed data search returns false, while a score warning is just printed.
 */
#include "folders/game_files.h"

#include <system_error>

#include "folders/data_folder.h"
#include "folders/score_folder.h"
#include "folders/user_folders.h"

#ifndef TOBERICK_INSTALLED_DATA
#define TOBERICK_INSTALLED_DATA "/usr/share/toberick"
#endif

namespace tob::folders {

namespace {

// Compares what the paths lead to, not their spelling; an error, as with an empty or nonexistent
// path, gives false instead of throwing.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

bool LocateGameFiles(MachineOptions& options, bool folder_given, const char* argv0,
                     std::FILE* err) {
  const Environment env = SystemEnvironment();
  const std::filesystem::path program = ProgramFolder(argv0);
  // With program as /usr/bin this is /usr/bin/../share/toberick, which SameFolder can match to
  // /usr/share/toberick.
  const std::filesystem::path installed_here =
      program.empty() ? std::filesystem::path() : program / ".." / "share" / "toberick";
  if (!folder_given) {
    const DataSearch search =
        FindDataFolder(DataCandidates(env(kDataVariable), program, TOBERICK_INSTALLED_DATA));
    if (search.folder.empty()) {
      std::fprintf(err, "toberick: %s\n", NoDataMessage(search).c_str());
      return false;
    }
    options.folder = search.folder;
  }
  const bool installed = SameFolder(options.folder, installed_here) ||
                         SameFolder(options.folder, TOBERICK_INSTALLED_DATA);
  const ScoreFolder scores = ChooseScoreFolder(options.folder, installed, UserDataFolder(env));
  if (!scores.warning.empty()) std::fprintf(err, "toberick: %s\n", scores.warning.c_str());
  // A score folder that does not exist yet compares as different, so it is recorded too.
  if (!SameFolder(scores.folder, options.folder)) options.elsewhere[kScoreFile] = scores.folder;
  return true;
}

}  // namespace tob::folders
