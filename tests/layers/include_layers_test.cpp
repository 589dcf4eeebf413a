// The layers of src/: every `#include "folder/file.h"` of a file under src/ must name its own
// folder or one its row below allows. A new folder, or a new edge that the design allows, is one
// row or one entry here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kTableFile = "tests/layers/include_layers_test.cpp";

// Folder of src/ -> the folders its files may include from. A folder without a row of its own
// belongs to its nearest parent that has one (platform/web/page is platform/web).
const std::map<std::string, std::set<std::string>>& AllowedLayers() {
  static const std::map<std::string, std::set<std::string>> kAllowed = {
      // The emulated PC, with its overlay service; needs the C++ library alone.
      {"platform", {}},
      // Turning a page into a picture and tones into samples, for every host.
      {"platform/present", {"platform"}},
      // How every host behaves for its player: its keys, settings file, help card and idle
      // timing, what it offers as buttons and what it says aloud.
      {"platform/host", {"platform", "platform/present"}},
      // PNG pictures of a page.
      {"platform/screenshot", {"platform", "platform/present", "platform/host"}},
      // The hosts.
      {"platform/headless",
       {"platform", "platform/present", "platform/host", "platform/screenshot"}},
      {"platform/sdl", {"platform", "platform/present", "platform/host", "platform/screenshot"}},
      {"platform/web", {"platform", "platform/present", "platform/host", "platform/screenshot"}},
      // The game's libraries, each over the ones before it.
      {"mmouse", {"platform"}},
      {"modules", {"platform", "mmouse"}},
      {"artplot", {"platform", "mmouse", "modules"}},
      {"fontmini", {"platform", "mmouse", "modules"}},
      {"game", {"platform", "mmouse", "modules", "artplot", "fontmini"}},
      // Where the running game finds its data folder and keeps its scores and pictures.
      {"folders", {"platform"}},
      // The programs: anything.
      {"app",
       {"platform", "platform/present", "platform/host", "platform/screenshot", "platform/headless",
        "platform/sdl", "platform/web", "mmouse", "modules", "artplot", "fontmini", "game",
        "folders"}},
  };
  return kAllowed;
}

// The row a folder belongs to; "" when neither it nor a parent has one.
std::string LayerOf(std::string folder) {
  const auto& allowed = AllowedLayers();
  for (;;) {
    if (allowed.count(folder) != 0) return folder;
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return "";
    folder.erase(slash);
  }
}

struct Include {
  fs::path file;  // relative to src/
  int line;
  std::string header;  // as written
};

// Every quoted include that names a folder of src/.
std::vector<Include> SourceIncludes(const fs::path& src) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\/[^"\/]+")");
  std::vector<Include> found;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".inc")) continue;
    std::ifstream in(entry.path());
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      ++line;
      std::smatch m;
      if (!std::regex_search(text, m, kInclude)) continue;
      if (!fs::is_directory(src / m[1].str())) continue;  // not ours (a system or test header)
      found.push_back({fs::relative(entry.path(), src), line, m[1].str()});
    }
  }
  return found;
}

const fs::path kSrc = fs::path(TOBERICK_SOURCE_DIR) / "src";

TEST(IncludeLayers, EveryIncludeBetweenSrcFoldersFollowsTheLayerTable) {
  const std::vector<Include> includes = SourceIncludes(kSrc);
  ASSERT_GT(includes.size(), 100u) << "the scan found almost nothing under " << kSrc;
  for (const Include& inc : includes) {
    const std::string from_folder = inc.file.parent_path().generic_string();
    const std::string from = LayerOf(from_folder);
    const std::string to = LayerOf(inc.header);
    if (from.empty() || to.empty()) continue;  // reported by the test below
    if (from == to) continue;
    EXPECT_TRUE(AllowedLayers().at(from).count(to) != 0)
        << "src/" << inc.file.generic_string() << ":" << inc.line << " includes from " << inc.header
        << "/, but " << from << " may not depend on " << to << ". If the design allows it, add \""
        << to << "\" to the row of \"" << from << "\" in " << kTableFile
        << "; otherwise the code belongs in another folder.";
  }
}

TEST(IncludeLayers, EveryFolderOfSrcHasARow) {
  for (const auto& entry : fs::recursive_directory_iterator(kSrc)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string folder = fs::relative(entry.path().parent_path(), kSrc).generic_string();
    EXPECT_FALSE(LayerOf(folder).empty())
        << "src/" << folder << "/ has no row in the layer table of " << kTableFile
        << ": add one saying which folders it may include from.";
  }
}

TEST(IncludeLayers, TheTableItselfPointsOneWay) {
  // A cycle in the table would let two folders lean on each other.
  const auto& allowed = AllowedLayers();
  for (const auto& [folder, uses] : allowed) {
    for (const std::string& used : uses) {
      ASSERT_TRUE(allowed.count(used) != 0) << folder << " names an unknown folder " << used;
      EXPECT_EQ(allowed.at(used).count(folder), 0u)
          << folder << " and " << used << " may each include the other";
    }
  }
}

}  // namespace
