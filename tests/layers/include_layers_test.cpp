// Every `#include` of a file under src/ must lead to a file of its own folder or of one its row
// of the layer table (layer_table.h) allows, and every system header may appear only where its
// row says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "layers/layer_table.h"
#include "layers/source_includes.h"
#include "temp_folder.h"

namespace tob::layers {
namespace {

namespace fs = std::filesystem;

// Reads the includes of the real src/ and reports those the layer table forbids, whether an edge
// between folders or a system header. An include with a target is judged by IncludeProblems(); one
// without is taken for a system header and judged by its family. Both reduce a folder to its row
// with LayerOf() and leave a folder without a row to the test that reports it. Small trees made by
// SourceTree try resolving and reporting on known input, and FindCycle() checks the table itself.
const fs::path kSrc = fs::path(TOBERICK_SOURCE_DIR) / "src";

// What breaks the table among includes of files of src/, one message each. The layer is taken
// from the file an include leads to, so "../game/game.h" counts as game/ wherever it is written.
std::vector<std::string> IncludeProblems(const std::vector<Include>& includes) {
  std::vector<std::string> problems;
  for (const Include& inc : includes) {
    if (!inc.target) continue;  // a system header: the test of system headers
    const std::string named = inc.target->generic_string();
    if (named.rfind("../", 0) == 0) {
      problems.push_back(
          Message(Where(inc), " includes \"", inc.header, "\", which is ", named,
                  " from src/, outside it: the libraries of src/ use only what src/ holds."));
      continue;
    }
    const std::string from = LayerOf(FolderOf(inc.file));
    const std::string to = LayerOf(FolderOf(*inc.target));
    // LayerOf() returns either the name of a row or an empty string, so past this check at(from)
    // cannot throw.
    if (from.empty() || to.empty()) continue;  // reported by the test of rows
    // Subfolders of one row count as the same layer: platform/screen and platform both become
    // platform, so includes between them need no entry.
    if (from == to || AllowedLayers().at(from).uses.count(to) != 0) continue;
    problems.push_back(Message(
        Where(inc), " includes \"", inc.header, "\" (src/", named, "), from ", to, "/, but ", from,
        " may not depend on ", to, ". If the design allows it, add \"", to, "\" to the row of \"",
        from, "\" in ", kTableFile, "; otherwise the code belongs in another folder."));
  }
  return problems;
}

TEST(IncludeLayers, EveryIncludeBetweenSrcFoldersFollowsTheLayerTable) {
  const std::vector<Include> includes = SourceIncludes(kSrc);
  // An empty scan would yield no problems and pass, so a scan that finds too little stops the test
  // here.
  ASSERT_GT(includes.size(), 100u) << "the scan found almost nothing under " << kSrc;
  for (const std::string& problem : IncludeProblems(includes)) ADD_FAILURE() << problem;
}

// A tree of src/ made for one test: files by path, each holding its includes.
class SourceTree {
 public:
  // The temporary stream closes at the end of its statement, so the file is complete before any
  // scan. A path beginning with ../ lands beside src/, still inside this tree's temporary folder.
  void Put(const std::string& file, const std::string& text = "") {
    const fs::path path = src() / file;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  fs::path src() const { return folder_.path() / "src"; }

 private:
  test::TempFolder folder_{"toberick-layers"};
};

TEST(IncludeLayers, QuotedIncludesLeadWhereTheCompilerFindsThem) {
  SourceTree tree;
  // beside.h exists in platform/, in game/platform/ and in src/ itself, so a search in the wrong
  // order finds a file with another path and fails the comparison, instead of happening to agree.
  for (const char* file :
       {"platform/screen.cpp", "platform/beside.h", "game/game.h", "game/platform/beside.h",
        "platform/beside_too.h", "beside.h", "../outside.h"})
    tree.Put(file);
  struct Case {
    const char* from;
    const char* header;
    std::optional<std::string> leads_to;  // relative to src/
  };
  const Case cases[] = {
      {"platform/screen.cpp", "../game/game.h", "game/game.h"},  // up and across
      {"platform/screen.cpp", "game/game.h", "game/game.h"},     // from src/
      {"platform/screen.cpp", "beside.h", "platform/beside.h"},  // beside first, then src/
      {"platform/screen.cpp", "./beside_too.h", "platform/beside_too.h"},
      {"game/game.h", "platform/beside.h", "game/platform/beside.h"},  // beside wins there too
      {"game/game.h", "../platform/beside.h", "platform/beside.h"},
      {"platform/screen.cpp", "../../outside.h", "../outside.h"},
      {"platform/screen.cpp", "missing.h", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto found = ResolveInclude(tree.src(), c.from, c.header);
    EXPECT_EQ(found ? std::optional(found->generic_string()) : std::nullopt, c.leads_to)
        << c.from << " including \"" << c.header << "\"";
  }
}

TEST(IncludeLayers, ARelativeIncludeIntoAnotherFolderIsHeldToTheTable) {
  SourceTree tree;
  tree.Put("game/game.h");
  tree.Put("platform/machine.h");
  tree.Put("game/rules.cpp", "#include \"../platform/machine.h\"\n");  // allowed: game uses it
  tree.Put("platform/machine.cpp", "#include \"machine.h\"\n#include \"../game/game.h\"\n");
  tree.Put("../tools/helper.h");
  // Two steps up from src/platform/ leave src/, so the target becomes ../tools/helper.h and is
  // reported before any layer is looked up.
  tree.Put("platform/screen.cpp", "#include \"../../tools/helper.h\"\n");
  std::vector<std::string> problems = IncludeProblems(SourceIncludes(tree.src()));
  // The messages start with the including file's path, so sorting puts machine.cpp before
  // screen.cpp whatever order the scan found them in.
  std::sort(problems.begin(), problems.end());
  ASSERT_EQ(problems.size(), 2u) << ::testing::PrintToString(problems);
  EXPECT_EQ(problems[0].rfind("src/platform/machine.cpp:2 includes \"../game/game.h\"", 0), 0u);
  EXPECT_NE(problems[0].find("platform may not depend on game"), std::string::npos);
  EXPECT_NE(problems[1].find("../tools/helper.h from src/, outside it"), std::string::npos);
}

TEST(IncludeLayers, SystemHeadersOnlyWhereTheTableAllowsThem) {
  const std::vector<Include> includes = SourceIncludes(kSrc);
  int systems_seen = 0;
  for (const Include& inc : includes) {
    if (inc.target) continue;
    const std::string from = LayerOf(FolderOf(inc.file));
    if (from.empty()) continue;  // reported by the test below
    std::optional<System> system;
    try {
      system = SystemOf(inc.header);
    } catch (const std::runtime_error& e) {
      ADD_FAILURE() << Where(inc) << ": " << e.what();
      continue;
    }
    if (!system) continue;
    // Counted before the verdict, so the check at the end notices when the scan or SystemOf()
    // stops recognising systems.
    ++systems_seen;
    const std::set<System>& allowed = AllowedLayers().at(from).systems;
    const bool posix_file = inc.file.filename().string().rfind("posix_", 0) == 0;
    // SystemOf() answers kPosix for a POSIX header and never kPosixFiles, so a row holding only
    // kPosixFiles needs the second clause. In platform/, unistd.h passes in posix_x.cpp through
    // that clause but fails in screen.cpp, where the message asks to move the code.
    const bool ok = allowed.count(*system) != 0 ||
                    (*system == System::kPosix && posix_file && allowed.count(System::kPosixFiles));
    const bool posix_elsewhere = *system == System::kPosix && allowed.count(System::kPosixFiles);
    EXPECT_TRUE(ok) << Where(inc) << " includes <" << inc.header << "> (" << SystemName(*system)
                    << "), which " << from << "/ may use only "
                    << (posix_elsewhere ? "in its files named posix_*: move that part there"
                                        : "if the design allows it (then add it to its row in " +
                                              std::string(kTableFile) +
                                              "); otherwise the code belongs in a host's folder");
  }
  EXPECT_GT(systems_seen, 5) << "the scan found no system headers: is it still reading them?";
}

TEST(IncludeLayers, EveryFolderOfSrcHasARow) {
  for (const auto& entry : fs::recursive_directory_iterator(kSrc)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    // A source file lying directly in src/ gives the folder ".", which has no row, so it fails
    // too.
    const std::string folder = fs::relative(entry.path().parent_path(), kSrc).generic_string();
    EXPECT_FALSE(LayerOf(folder).empty())
        << "src/" << folder << "/ has no row in the layer table of " << kTableFile
        << ": add one saying which folders it may include from.";
  }
}

// A path of folders, each allowed to include from the next, that comes back to its first.
std::vector<std::string> FindCycle(const std::map<std::string, Layer>& table) {
  // kNew must stay first: marks[folder] creates a missing entry as zero, which is kNew. kOnPath
  // marks the folders now in path, and kDone those explored to the end without meeting a cycle.
  enum class Mark { kNew, kOnPath, kDone };
  std::map<std::string, Mark> marks;
  std::vector<std::string> path;
  std::vector<std::string> cycle;
  auto visit = [&](auto&& self, const std::string& folder) -> bool {
    marks[folder] = Mark::kOnPath;
    path.push_back(folder);
    const auto row = table.find(folder);
    if (row != table.end()) {
      for (const std::string& used : row->second.uses) {
        if (marks[used] == Mark::kOnPath) {
          // Folders before used in the path only lead into the round and are cut off. With path a,
          // b, c and used a, the result is a, b, c, a.
          cycle.assign(std::find(path.begin(), path.end(), used), path.end());
          cycle.push_back(used);
          return true;
        }
        if (marks[used] == Mark::kNew && self(self, used)) return true;
      }
    }
    path.pop_back();
    marks[folder] = Mark::kDone;
    return false;
  };
  // One start may not reach every row, so each folder still kNew gets its own walk.
  for (const auto& [folder, layer] : table) {
    if (marks[folder] == Mark::kNew && visit(visit, folder)) return cycle;
  }
  return {};
}

TEST(IncludeLayers, TheTableItselfPointsOneWay) {
  const auto& allowed = AllowedLayers();
  for (const auto& [folder, layer] : allowed) {
    // FindCycle() treats a name without a row as a dead end, so a misspelt one has to be caught
    // here.
    for (const std::string& used : layer.uses) {
      EXPECT_TRUE(allowed.count(used) != 0) << folder << " names an unknown folder " << used;
    }
  }
  // A cycle of any length would let folders lean on each other, however far round.
  const std::vector<std::string> cycle = FindCycle(allowed);
  std::string shown;
  for (const std::string& folder : cycle) shown += (shown.empty() ? "" : " -> ") + folder;
  EXPECT_TRUE(cycle.empty()) << "the layer table goes round: " << shown << " (" << kTableFile
                             << ")";
}

TEST(IncludeLayers, TheCycleFinderSeesRoundsOfEveryLength) {
  // c is reached twice, through b and straight from a. The second time it is kDone, not kOnPath,
  // so two ways to one folder are no round.
  const std::map<std::string, Layer> one_way = {{"a", {{"b", "c"}, {}}}, {"b", {{"c"}, {}}}};
  EXPECT_TRUE(FindCycle(one_way).empty());
  const std::map<std::string, Layer> itself = {{"a", {{"a"}, {}}}};
  EXPECT_EQ(FindCycle(itself), (std::vector<std::string>{"a", "a"}));
  // d leads into the round without being part of it. The map is walked in key order, so the search
  // starts at a and the result begins there.
  const std::map<std::string, Layer> three = {
      {"a", {{"b"}, {}}}, {"b", {{"c"}, {}}}, {"c", {{"a"}, {}}}, {"d", {{"a"}, {}}}};
  EXPECT_EQ(FindCycle(three), (std::vector<std::string>{"a", "b", "c", "a"}));
}

}  // namespace
}  // namespace tob::layers
