#include "app/folders/score_folder.h"

#include <unistd.h>

#include <system_error>

namespace tob::folders {

namespace {

bool Writable(const std::filesystem::path& p) { return ::access(p.c_str(), W_OK) == 0; }

}  // namespace

bool CanWriteScores(const std::filesystem::path& folder) {
  // The table is replaced, never written into, so only the folder's rights count: a table the
  // player may not write (or read) is kept aside there and a new one started.
  std::error_code ec;
  return std::filesystem::is_directory(folder, ec) && Writable(folder);
}

ScoreFolder ChooseScoreFolder(const std::filesystem::path& data_folder, bool installed,
                              const std::filesystem::path& user_folder) {
  if (!installed && CanWriteScores(data_folder)) return {data_folder, true, {}};

  ScoreFolder result{data_folder, false, {}};
  if (user_folder.empty()) {
    result.warning = "no home folder: scores will not be kept";
    return result;
  }
  std::error_code ec;
  std::filesystem::create_directories(user_folder, ec);
  if (ec || !CanWriteScores(user_folder)) {
    result.warning = "cannot write to " + user_folder.string() +
                     (ec ? " (" + ec.message() + ")" : "") + ": scores will not be kept";
    // The shipped table can still be shown; the game's own error record absorbs the failed write.
    if (std::filesystem::exists(user_folder / kScoreFile, ec)) result.folder = user_folder;
    return result;
  }
  // The first run of this player starts from the shipped table; an existing one is never touched.
  const std::filesystem::path shipped = data_folder / kScoreFile;
  const std::filesystem::path own = user_folder / kScoreFile;
  if (!std::filesystem::exists(own, ec) && std::filesystem::is_regular_file(shipped, ec))
    std::filesystem::copy_file(shipped, own, std::filesystem::copy_options::skip_existing, ec);
  return {user_folder, true, {}};
}

}  // namespace tob::folders
