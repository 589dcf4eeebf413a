/*
 * Settles options.folder first, by name or by search, because the choice of score folder depends
 * on it. A named folder that fails its check ends the run with no fallback to the search. A score
 * warning is only printed, and the game still starts.
 */
#include "app/folders/game_files.h"

#include <system_error>

#include "app/folders/data_folder.h"
#include "app/folders/score_folder.h"
#include "app/folders/user_folders.h"

#ifndef TOBERICK_INSTALLED_DATA
#define TOBERICK_INSTALLED_DATA "/usr/share/toberick"
#endif

namespace tob::folders {

namespace {

// Compares what the paths lead to on disk, so one with ".." or a symlink in it still matches. With
// ec, an empty or missing path gives false instead of an exception.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

int LocateGameFiles(MachineOptions& options, bool folder_given, const char* argv0, std::FILE* err) {
  const Environment env = SystemEnvironment();
  const std::filesystem::path program = ProgramFolder(argv0);
  // Joined to an empty program folder, this would become ../share/toberick under the current
  // folder; left empty, it matches nothing below.
  const std::filesystem::path installed_here =
      program.empty() ? std::filesystem::path() : program / ".." / "share" / "toberick";
  const char* named_by = folder_given ? "--data" : nullptr;
  const char* variable = env(kDataVariable);
  // --data wins over the variable, and a variable set to empty text counts as unset.
  if (!named_by && variable != nullptr && *variable != '\0') {
    options.folder = variable;
    named_by = kDataVariable;
  }
  if (named_by) {
    const std::string problem = NamedFolderProblem(options.folder, named_by);
    if (!problem.empty()) {
      std::fprintf(err, "toberick: %s\n", problem.c_str());
      return 2;
    }
  } else {
    std::error_code ec;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    const DataSearch search =
        FindDataFolder(DataCandidates(program, TOBERICK_INSTALLED_DATA, ec ? "." : current));
    if (search.folder.empty()) {
      std::fprintf(err, "toberick: %s\n", NoDataMessage(search).c_str());
      return 1;
    }
    options.folder = search.folder;
  }
  const bool installed = SameFolder(options.folder, installed_here) ||
                         SameFolder(options.folder, TOBERICK_INSTALLED_DATA);
  const ScoreFolder scores = ChooseScoreFolder(options.folder, installed, UserDataFolder(env));
  if (!scores.warning.empty()) std::fprintf(err, "toberick: %s\n", scores.warning.c_str());
  if (!SameFolder(scores.folder, options.folder)) options.elsewhere[kScoreFile] = scores.folder;
  return 0;
}

}  // namespace tob::folders
