// CMake's link graph is a second statement of the layers: each library of src/ must link only
// what its row of the layer table (layer_table.h) allows, and must reach, itself or through what
// it links, every library whose files its own files include.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "layers/layer_table.h"
#include "layers/link_graph.h"
#include "layers/source_includes.h"

namespace tob::layers {
namespace {

void ForbiddenLinks(const std::string& name, const Library& library, const LinkGraph& graph,
                    std::vector<std::string>& problems) {
  const std::string layer = LayerOf(library.folder);
  const Layer& row = AllowedLayers().at(layer);
  const std::string who = Message(name, " (src/", library.folder, "/)");
  for (const std::string& link : library.links) {
    const auto used = graph.find(link);
    if (used != graph.end()) {
      const std::string to = LayerOf(used->second.folder);
      if (to == layer || row.uses.count(to) != 0) continue;
      problems.push_back(
          Message(who, " links ", link, " (src/", used->second.folder, "/), but ", layer,
                  " may not depend on ", to, " (", kTableFile,
                  "): drop the link from its toberick_library() in CMakeLists.txt or, if "
                  "the design allows the edge, add \"",
                  to, "\" to the row of \"", layer, "\"."));
      continue;
    }
    if (link.rfind("tob_", 0) == 0) {
      problems.push_back(
          Message(who, " links ", link,
                  ", which builds no folder of src/: the libraries of src/ use only each "
                  "other and the system."));
      continue;
    }
    std::optional<System> system;
    try {
      system = LinkedSystemOf(link);
    } catch (const std::runtime_error& e) {
      problems.push_back(Message(who, ": ", e.what()));
      continue;
    }
    if (!system) continue;
    const bool posix_in_files = *system == System::kPosix && row.systems.count(System::kPosixFiles);
    if (row.systems.count(*system) != 0 || posix_in_files) continue;
    problems.push_back(Message(who, " links ", link, " (", SystemName(*system), "), which ", layer,
                               "/ may not use (", kTableFile, ")."));
  }
}

// Where the link graph and the table part, one message each: links the table forbids, a library
// whose folder has no row, and a library that does not reach one whose files it includes
// (reported once per pair, at the first such include, when the table allows the pair).
std::vector<std::string> LinkProblems(const LinkGraph& graph,
                                      const std::vector<Include>& includes) {
  std::vector<std::string> problems;
  for (const auto& [name, library] : graph) {
    if (LayerOf(library.folder) != library.folder) {
      problems.push_back(Message(name, " builds src/", library.folder,
                                 "/, which has no row of its own in ", kTableFile,
                                 ": add one saying which folders it may use."));
      continue;
    }
    ForbiddenLinks(name, library, graph, problems);
  }
  std::set<std::pair<std::string, std::string>> reported;
  for (const Include& inc : includes) {
    if (!inc.target || inc.target->generic_string().rfind("../", 0) == 0) continue;
    const std::string from = LibraryHolding(graph, FolderOf(inc.file));
    const std::string to = LibraryHolding(graph, FolderOf(*inc.target));
    if (from.empty() || to.empty() || from == to || Reaches(graph, from, to)) continue;
    // An include the table forbids is the include test's to name: no link would mend it.
    const std::string from_layer = LayerOf(graph.at(from).folder);
    const std::string to_layer = LayerOf(graph.at(to).folder);
    if (from_layer != to_layer && AllowedLayers().at(from_layer).uses.count(to_layer) == 0)
      continue;
    if (!reported.insert({from, to}).second) continue;
    problems.push_back(
        Message(Where(inc), " includes src/", inc.target->generic_string(), " of ", to, ", but ",
                from, " does not link ", to,
                ", itself or through what it links: add it to the toberick_library() of ", from,
                " in CMakeLists.txt."));
  }
  return problems;
}

TEST(LinkGraph, EveryLibraryLinksWhatItsLayerMayUseAndWhatItsFilesInclude) {
  const LinkGraph graph = ReadLinkGraph(std::string(TOBERICK_BINARY_DIR) + "/link_graph.txt");
  ASSERT_TRUE(graph.count("tob_platform") != 0 && graph.count("tob_game") != 0)
      << "the build's link graph lacks the machine or the game: is CMake still writing it?";
  const std::vector<Include> includes =
      SourceIncludes(std::filesystem::path(TOBERICK_SOURCE_DIR) / "src");
  for (const std::string& problem : LinkProblems(graph, includes)) ADD_FAILURE() << problem;
}

TEST(LinkGraph, ADifferenceFromTheTableIsNamed) {
  std::istringstream text(
      "tob_platform platform tree\n"
      "tob_mmouse mmouse folder tob_platform tob_game\n"  // the mouse layer may not use the game
      "tob_modules modules folder tob_mmouse\n"
      "tob_fontmini fontmini folder tob_platform tob_fon_writer\n"  // a library of tools/
      "tob_game game folder tob_platform SDL2::SDL2\n"              // the game has no system
      "tob_hosts_shared hosts/shared folder tob_platform Threads::Threads Foo::Foo\n"
      "tob_screenshot hosts/screenshot folder tob_platform\n"
      "tob_sdl hosts/sdl tree tob_platform SDL2::SDL2\n"
      "tob_stray platform/screen folder tob_platform\n");  // a folder with no row of its own
  const LinkGraph graph = ParseLinkGraph(text);
  const auto include = [](const char* file, const char* target) {
    return Include{file, 3, target, std::filesystem::path(target)};
  };
  const std::vector<Include> includes = {
      include("fontmini/inner/x.cpp", "modules/delay.h"),  // in no library: tob_fontmini is
                                                           // its folder alone
      include("fontmini/font.cpp", "modules/delay.h"),     // allowed, but not linked
      include("fontmini/font.h", "modules/beep.h"),        // the same pair: said once
      include("modules/delay.cpp", "platform/screen.h"),   // reached through tob_mmouse
      include("hosts/sdl/x11/picture.cpp", "hosts/screenshot/png.h"),  // in tob_sdl's tree
      include("game/game.cpp", "platform/machine.h"),
      include("platform/screen.cpp", "game/game.h"),  // forbidden: the include test's
  };
  const std::vector<std::string> expected = {
      "tob_mmouse (src/mmouse/) links tob_game (src/game/), but mmouse may not depend on game",
      "tob_fontmini (src/fontmini/) links tob_fon_writer, which builds no folder of src/",
      "tob_game (src/game/) links SDL2::SDL2 (SDL), which game/ may not use",
      "tob_hosts_shared (src/hosts/shared/): the library Foo::Foo is in no family",
      "tob_stray builds src/platform/screen/, which has no row of its own",
      "src/fontmini/font.cpp:3 includes src/modules/delay.h of tob_modules, but tob_fontmini",
      "src/hosts/sdl/x11/picture.cpp:3 includes src/hosts/screenshot/png.h of tob_screenshot",
  };
  const std::vector<std::string> problems = LinkProblems(graph, includes);
  EXPECT_EQ(problems.size(), expected.size()) << ::testing::PrintToString(problems);
  for (const std::string& fragment : expected) {
    int found = 0;
    for (const std::string& problem : problems) found += problem.find(fragment) == 0 ? 1 : 0;
    EXPECT_EQ(found, 1) << "expected once: " << fragment << "\nin "
                        << ::testing::PrintToString(problems);
  }
}

}  // namespace
}  // namespace tob::layers
