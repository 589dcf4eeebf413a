#pragma once
// Every #include of the C++ files under a source folder, each quoted one resolved to the file it
// names the way the compiler finds it: beside the including file first, then in the source
// folder (the one include path of the project's libraries).
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace tob::layers {

struct Include {
  std::filesystem::path file;  // relative to the source folder
  int line = 0;
  std::string header;  // as written, without its quotes or brackets
  // The file it names, relative to the source folder (starting with ".." when it lies outside);
  // nullopt for <...> and for a quoted header found neither beside the file nor in the folder.
  std::optional<std::filesystem::path> target;
};

// Where `#include "header"` in the file `from` (relative to src) leads, as described above.
inline std::optional<std::filesystem::path> ResolveInclude(const std::filesystem::path& src,
                                                           const std::filesystem::path& from,
                                                           const std::string& header) {
  for (const std::filesystem::path& base : {src / from.parent_path(), src}) {
    const std::filesystem::path candidate = (base / header).lexically_normal();
    if (std::filesystem::is_regular_file(candidate)) return candidate.lexically_relative(src);
  }
  return std::nullopt;
}

// The folder of src a path relative to it lies in ("" for src itself), in the '/' form the layer
// table uses.
inline std::string FolderOf(const std::filesystem::path& relative) {
  return relative.parent_path().generic_string();
}

inline std::string Where(const Include& inc) {
  return "src/" + inc.file.generic_string() + ":" + std::to_string(inc.line);
}

inline std::vector<Include> SourceIncludes(const std::filesystem::path& src) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
  std::vector<Include> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".inc")) continue;
    const std::filesystem::path file = std::filesystem::relative(entry.path(), src);
    std::ifstream in(entry.path());
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      ++line;
      std::smatch m;
      if (!std::regex_search(text, m, kInclude)) continue;
      const std::string header = m[2].str();
      Include inc{file, line, header, std::nullopt};
      if (m[1].str() == "\"") inc.target = ResolveInclude(src, file, header);
      found.push_back(std::move(inc));
    }
  }
  return found;
}

}  // namespace tob::layers
