/*
 * Finds the folder that holds the game's data files and words the messages for when none does.
 * DataCandidates lists the places to look in order of preference, FindDataFolder takes the first
 * that lacks nothing and notes why each earlier one was passed over, and NoDataMessage turns those
 * notes into text. NamedFolderProblem judges a folder named outright more leniently. File system
 * failures are taken through error codes, not exceptions.
 */
#include "app/folders/data_folder.h"

#include <system_error>

namespace tob::folders {

namespace {

// Must be upper case: names found on disk go through Upper before they are compared with these.
constexpr const char* kDataFiles[] = {"TOBERICK.DWG", "TOBERICK.FON", "TOBERICK.MSC"};
// The same names for messages, to be kept in step with kDataFiles by hand.
constexpr const char* kDataFileList = "TOBERICK.DWG, TOBERICK.FON, TOBERICK.MSC";

// Absolute and without "." or ".." steps or a trailing separator, so that a folder is listed
// as the player would find it and the same folder named twice is tried once.
std::filesystem::path Absolute(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(folder, ec);
  if (ec) p = folder;
  p = p.lexically_normal();
  // "/a/b/" has an empty last part, so its parent "/a/b" is taken; the root "/" has no relative
  // part and stays whole.
  if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  return p;
}

void AddOnce(std::vector<std::filesystem::path>& list, const std::filesystem::path& folder) {
  if (folder.empty()) return;
  const std::filesystem::path clean = Absolute(folder);
  for (const auto& p : list)
    if (p == clean) return;
  list.push_back(clean);
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

// What keeps a folder from being chosen, or empty when it holds every data file.
std::string Lacking(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) return "no such folder";
  if (!std::filesystem::is_directory(folder, ec)) return "a file, not a folder";
  const std::vector<std::string> missing = MissingDataFiles(folder);
  if (missing.empty()) return {};
  if (missing.size() == std::size(kDataFiles)) return "none of them";
  return JoinNames(missing) + " missing";
}

}  // namespace

std::vector<std::filesystem::path> DataCandidates(const std::filesystem::path& program_dir,
                                                  const std::filesystem::path& configured_dir,
                                                  const std::filesystem::path& current_dir) {
  std::vector<std::filesystem::path> list;
  // From /usr/bin this becomes /usr/share/toberick. Without the check, an empty program folder
  // would make these paths relative to the current one.
  if (!program_dir.empty()) AddOnce(list, program_dir / ".." / "share" / "toberick");
  AddOnce(list, configured_dir);
  if (!program_dir.empty()) {
    AddOnce(list, program_dir / "data");
    AddOnce(list, program_dir);
  }
  AddOnce(list, current_dir);
  return list;
}

// Lists the folder instead of asking for each name, so "toberick.dwg" counts on a case-sensitive
// file system too. A folder that cannot be opened yields no entries, so every file is reported
// missing.
std::vector<std::string> MissingDataFiles(const std::filesystem::path& folder) {
  bool found[std::size(kDataFiles)] = {};
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = Upper(it->path().filename().string());
    for (std::size_t i = 0; i < std::size(kDataFiles); ++i) {
      std::error_code type_ec;
      // Links are followed: a link to a regular file counts, a directory of that name does not.
      if (name == kDataFiles[i] && std::filesystem::is_regular_file(it->path(), type_ec))
        found[i] = true;
    }
  }
  std::vector<std::string> missing;
  for (std::size_t i = 0; i < std::size(kDataFiles); ++i)
    if (!found[i]) missing.push_back(kDataFiles[i]);
  return missing;
}

DataSearch FindDataFolder(const std::vector<std::filesystem::path>& candidates) {
  DataSearch search;
  for (const auto& folder : candidates) {
    std::string lacking = Lacking(folder);
    if (lacking.empty()) {
      search.folder = folder;
      break;
    }
    search.tried.push_back({folder, std::move(lacking)});
  }
  return search;
}

std::string NoDataMessage(const DataSearch& search) {
  std::string text =
      std::string("no folder holds all the data files (") + kDataFileList + "); tried:\n";
  for (const auto& t : search.tried) text += "  " + t.folder.string() + ": " + t.lacking + "\n";
  text += std::string("name their folder with --data DIR or the variable ") + kDataVariable;
  return text;
}

std::string NamedFolderProblem(const std::filesystem::path& folder, std::string_view named_by) {
  const std::string head = std::string(named_by) + " names " + Absolute(folder).string() + ", ";
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) return head + "which does not exist";
  if (!std::filesystem::is_directory(folder, ec)) return head + "which is a file, not a folder";
  // One data file out of three is enough to pass here, whereas FindDataFolder would turn the same
  // folder down.
  if (MissingDataFiles(folder).size() == std::size(kDataFiles))
    return head + "which holds none of the data files (" + kDataFileList + ")";
  return {};
}

// Asks Linux for the running program's path first. Failing that, argv0 helps only if it has a
// slash; a bare name gives an empty path, which DataCandidates skips.
std::filesystem::path ProgramFolder(const char* argv0) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) {
    if (argv0 == nullptr || std::string(argv0).find('/') == std::string::npos) return {};
    exe = std::filesystem::absolute(argv0, ec);
    if (ec) return {};
  }
  return exe.parent_path();
}

}  // namespace tob::folders
