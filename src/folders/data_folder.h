#pragma once
// Finding the folder of the game's data files when none is given on the command line.
#include <filesystem>
#include <string>
#include <vector>

namespace tob::folders {

// The environment variable that names the data folder.
inline constexpr const char* kDataVariable = "TOBERICK_DATA";

// The folders to look in, in order: the one named by the environment variable (when set), the
// installed share/toberick (relative to the program, then the configured one), the folder
// beside the program (a build folder keeps the files in data/ there), and the current folder.
std::vector<std::filesystem::path> DataCandidates(const char* variable_value,
                                                  const std::filesystem::path& program_dir,
                                                  const std::filesystem::path& configured_dir);

// True when the folder holds at least one of the drawing, font and music files. A folder with
// only some of them is still the data folder: the game then names the missing file itself.
bool HoldsDataFiles(const std::filesystem::path& folder);

struct DataSearch {
  std::filesystem::path folder;  // empty when no candidate holds the data files
  std::vector<std::filesystem::path> tried;
};
DataSearch FindDataFolder(const std::vector<std::filesystem::path>& candidates);

// The message for a search that found nothing: every folder tried and how to name one.
std::string NoDataMessage(const DataSearch& search);

// The folder of the running program, or empty when the system does not say.
std::filesystem::path ProgramFolder(const char* argv0);

}  // namespace tob::folders
