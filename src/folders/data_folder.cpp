/*
 * Locates the game's data by building an ordered list of folders and taking the first that holds a
 * known file. DataCandidates makes the list, usually with the result of ProgramFolder, and
 * FindDataFolder tests each entry with HoldsDataFiles. The folders tried are kept along the way so
 * that NoDataMessage can name them when the search fails.
 */
#include "folders/data_folder.h"

#include <system_error>

namespace tob::folders {

namespace {

constexpr const char* kDataFiles[] = {"TOBERICK.DWG", "TOBERICK.FON", "TOBERICK.MSC"};

void AddOnce(std::vector<std::filesystem::path>& list, const std::filesystem::path& folder) {
  if (folder.empty()) return;
  // Normalising by text alone lets duplicates match: /usr/bin/../share/toberick becomes
  // /usr/share/toberick, so an equal configured folder is not listed twice. The first position
  // wins.
  const std::filesystem::path clean = folder.lexically_normal();
  for (const auto& p : list)
    if (p == clean) return;
  list.push_back(clean);
}

}  // namespace

std::vector<std::filesystem::path> DataCandidates(const char* variable_value,
                                                  const std::filesystem::path& program_dir,
                                                  const std::filesystem::path& configured_dir) {
  std::vector<std::filesystem::path> list;
  if (variable_value != nullptr && *variable_value != '\0') AddOnce(list, variable_value);
  // An unknown program folder must be skipped here, or the joined path would be taken relative to
  // the current folder.
  if (!program_dir.empty()) AddOnce(list, program_dir / ".." / "share" / "toberick");
  AddOnce(list, configured_dir);
  if (!program_dir.empty()) {
    AddOnce(list, program_dir / "data");
    AddOnce(list, program_dir);
  }
  AddOnce(list, ".");
  return list;
}

bool HoldsDataFiles(const std::filesystem::path& folder) {
  // With an error code, a missing or unreadable folder answers false instead of throwing, and the
  // search goes on.
  std::error_code ec;
  for (const char* name : kDataFiles)
    if (std::filesystem::is_regular_file(folder / name, ec)) return true;
  // A copy unpacked in lower case still counts; the game's file service finds it too.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string upper = it->path().filename().string();
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const char* name : kDataFiles)
      if (upper == name) return true;
  }
  return false;
}

DataSearch FindDataFolder(const std::vector<std::filesystem::path>& candidates) {
  DataSearch search;
  for (const auto& folder : candidates) {
    // Recorded before the test, so the list also includes the folder that succeeds.
    search.tried.push_back(folder);
    if (HoldsDataFiles(folder)) {
      search.folder = folder;
      break;
    }
  }
  return search;
}

std::string NoDataMessage(const DataSearch& search) {
  std::string text = "no data files (TOBERICK.DWG, TOBERICK.FON, TOBERICK.MSC) in any of:\n";
  for (const auto& folder : search.tried) text += "  " + folder.string() + "\n";
  text += std::string("name their folder with --data DIR or the variable ") + kDataVariable;
  return text;
}

std::filesystem::path ProgramFolder(const char* argv0) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) {
    // A name without a slash may have been found through PATH and says nothing about its folder.
    if (argv0 == nullptr || std::string(argv0).find('/') == std::string::npos) return {};
    exe = std::filesystem::absolute(argv0, ec);
    if (ec) return {};
  }
  return exe.parent_path();
}

}  // namespace tob::folders
