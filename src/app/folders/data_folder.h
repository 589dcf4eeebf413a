#pragma once
// Finding the folder of the game's data files: the one the player names (--data or the
// environment variable), else the first of the usual places that holds all of them.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tob::folders {

// The environment variable that names the data folder.
inline constexpr const char* kDataVariable = "TOBERICK_DATA";

// The folders to look in when the player names none, in order, absolute and each once: the
// installed share/toberick (relative to the program, then the configured one), the folder beside
// the program (a build folder keeps the files in data/ there), and the current folder.
std::vector<std::filesystem::path> DataCandidates(const std::filesystem::path& program_dir,
                                                  const std::filesystem::path& configured_dir,
                                                  const std::filesystem::path& current_dir);

// The data files the folder lacks, in their usual order; a copy in lower case counts as there,
// since the game's file service finds it too. All of them when the folder cannot be read.
std::vector<std::string> MissingDataFiles(const std::filesystem::path& folder);

struct TriedFolder {
  std::filesystem::path folder;
  std::string lacking;  // what kept it from being chosen: "no such folder", "TOBERICK.FON missing"
};
struct DataSearch {
  std::filesystem::path folder;  // empty when no candidate holds all the data files
  std::vector<TriedFolder> tried;
};
// The first candidate holding every data file. A folder with only some of them is passed over:
// a later one may hold them all.
DataSearch FindDataFolder(const std::vector<std::filesystem::path>& candidates);

// The message for a search that found nothing: every folder tried with what it lacked, and how
// to name one.
std::string NoDataMessage(const DataSearch& search);

// Why a folder the player named cannot be the data folder, in one line with its absolute path
// (named_by: "--data" or the variable's name); empty when it can. It can when it holds at least
// one data file: the game itself then names a missing one, as it does for a damaged one.
std::string NamedFolderProblem(const std::filesystem::path& folder, std::string_view named_by);

// The folder of the running program, or empty when the system does not say.
std::filesystem::path ProgramFolder(const char* argv0);

}  // namespace tob::folders
