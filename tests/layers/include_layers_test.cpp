// The layers of src/: every `#include "folder/file.h"` of a file under src/ must name its own
// folder or one its row below allows, and every system header (SDL, X11, Emscripten, libpng,
// POSIX) may appear only where its row says. A new folder, a new edge or a new system that the
// design allows is one row or one entry here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kTableFile = "tests/layers/include_layers_test.cpp";

// The systems beyond the C and C++ libraries that a folder may talk to.
enum class System {
  kPosix,       // unistd.h, fcntl.h, sys/...: files, processes, locks
  kPosixFiles,  // POSIX too, but only in the folder's files named posix_*
  kSdl,
  kX11,
  kEmscripten,
  kPng,
  kEspeak,  // eSpeak NG, the window's voice
};

struct Layer {
  std::set<std::string> uses;  // the folders its files may include from
  std::set<System> systems;    // the system headers they may include
};

// Folder of src/ -> what its files may include. A folder without a row of its own belongs to its
// nearest parent that has one (hosts/web/page is hosts/web, platform/screen is platform).
const std::map<std::string, Layer>& AllowedLayers() {
  using enum System;
  static const std::map<std::string, Layer> kAllowed = {
      // The emulated PC (screen, input, sound, clock, files, record, trace, and what it
      // publishes for the hosts: the overlay and the waiting point); the C++ library, and POSIX
      // for what it lacks (links, locks, syncing to disk) in files named for it.
      {"platform", {{}, {kPosixFiles}}},
      // What every host shares: turning a page into a picture and tones into samples, and how a
      // host behaves for its player (keys, settings file, cards, idle timing, what it offers as
      // buttons and what it says aloud).
      {"hosts/shared", {{"platform"}, {}}},
      // PNG pictures of a page.
      {"hosts/screenshot", {{"platform", "hosts/shared"}, {kPng}}},
      // The hosts.
      {"hosts/headless", {{"platform", "hosts/shared", "hosts/screenshot"}, {kPosix}}},
      {"hosts/sdl",
       {{"platform", "hosts/shared", "hosts/screenshot"}, {kSdl, kX11, kEspeak, kPosix}}},
      {"hosts/web", {{"platform", "hosts/shared", "hosts/screenshot"}, {kEmscripten, kPosix}}},
      // The game's libraries, each over the ones before it: no system of their own.
      {"mmouse", {{"platform"}, {}}},
      {"modules", {{"platform", "mmouse"}, {}}},
      {"artplot", {{"platform", "mmouse", "modules"}, {}}},
      {"fontmini", {{"platform", "mmouse", "modules"}, {}}},
      {"game", {{"platform", "mmouse", "modules", "artplot", "fontmini"}, {}}},
      // The programs: anything.
      {"app",
       {{"platform", "hosts/shared", "hosts/screenshot", "hosts/headless", "hosts/sdl", "hosts/web",
         "mmouse", "modules", "artplot", "fontmini", "game", "app/folders"},
        {kPosix}}},
      // Where the running program finds its data folder and keeps its scores and pictures.
      {"app/folders", {{"platform", "game"}, {kPosix}}},
  };
  return kAllowed;
}

const char* SystemName(System system) {
  switch (system) {
    case System::kPosix:
      return "POSIX";
    case System::kPosixFiles:
      return "POSIX (in files named posix_*)";
    case System::kSdl:
      return "SDL";
    case System::kX11:
      return "X11";
    case System::kEmscripten:
      return "Emscripten";
    case System::kPng:
      return "libpng";
    case System::kEspeak:
      return "eSpeak NG";
  }
  return "?";
}

// The system a header of <...> belongs to; nullopt for the C and C++ libraries. Throws for a
// header the table does not know, so that a new one is placed on purpose.
std::optional<System> SystemOf(const std::string& header) {
  static const std::regex kCxx(
      R"(algorithm|any|array|atomic|barrier|bit|bitset|c[a-z]+|charconv|chrono|compare|complex|)"
      R"(concepts|condition_variable|deque|exception|filesystem|format|forward_list|fstream|)"
      R"(functional|future|initializer_list|iomanip|ios|iosfwd|iostream|istream|iterator|latch|)"
      R"(limits|list|locale|map|memory|mutex|new|numbers|numeric|optional|ostream|queue|random|)"
      R"(ranges|ratio|regex|scoped_allocator|semaphore|set|shared_mutex|source_location|span|)"
      R"(sstream|stack|stdexcept|stop_token|streambuf|string|string_view|system_error|thread|)"
      R"(tuple|type_traits|typeindex|typeinfo|unordered_map|unordered_set|utility|valarray|)"
      R"(variant|vector|version)");
  static const std::regex kC(
      R"((assert|ctype|errno|float|inttypes|limits|locale|math|setjmp|signal|stdarg|stddef|)"
      R"(stdint|stdio|stdlib|string|time|wchar|wctype)\.h)");
  static const std::regex kPosixHeader(
      R"((arpa|net|netinet|sys)/.*|(dirent|dlfcn|fcntl|glob|grp|libgen|poll|pthread|pwd|sched|)"
      R"(spawn|strings|syslog|termios|unistd|utime)\.h)");
  if (std::regex_match(header, kCxx) || std::regex_match(header, kC)) return std::nullopt;
  if (std::regex_match(header, kPosixHeader)) return System::kPosix;
  if (header.rfind("SDL", 0) == 0) return System::kSdl;
  if (header.rfind("X11/", 0) == 0) return System::kX11;
  if (header.rfind("emscripten", 0) == 0) return System::kEmscripten;
  if (header == "png.h" || header == "pngconf.h") return System::kPng;
  if (header.rfind("espeak-ng/", 0) == 0) return System::kEspeak;
  throw std::runtime_error("<" + header + "> is in no family of " + kTableFile +
                           ": add it to the one it belongs to (or a new one, with its rows)");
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
  std::string header;  // as written, without its quotes or brackets
  bool angled;         // <...>, or a quoted header found neither beside the file nor in src/
};

const fs::path kSrc = fs::path(TOBERICK_SOURCE_DIR) / "src";

std::vector<Include> SourceIncludes(const fs::path& src) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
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
      const std::string header = m[2].str();
      const bool ours = m[1].str() == "\"" && (fs::exists(src / header) ||
                                               fs::exists(entry.path().parent_path() / header));
      found.push_back({fs::relative(entry.path(), src), line, header, !ours});
    }
  }
  return found;
}

std::string Where(const Include& inc) {
  return "src/" + inc.file.generic_string() + ":" + std::to_string(inc.line);
}

TEST(IncludeLayers, EveryIncludeBetweenSrcFoldersFollowsTheLayerTable) {
  const std::vector<Include> includes = SourceIncludes(kSrc);
  ASSERT_GT(includes.size(), 100u) << "the scan found almost nothing under " << kSrc;
  for (const Include& inc : includes) {
    const std::size_t slash = inc.header.rfind('/');
    if (inc.angled || slash == std::string::npos) continue;  // system, or beside the file
    const std::string from = LayerOf(inc.file.parent_path().generic_string());
    const std::string to = LayerOf(inc.header.substr(0, slash));
    if (from.empty() || to.empty()) continue;  // reported by the test below
    if (from == to) continue;
    EXPECT_TRUE(AllowedLayers().at(from).uses.count(to) != 0)
        << Where(inc) << " includes from " << to << "/, but " << from << " may not depend on " << to
        << ". If the design allows it, add \"" << to << "\" to the row of \"" << from << "\" in "
        << kTableFile << "; otherwise the code belongs in another folder.";
  }
}

TEST(IncludeLayers, SystemHeadersOnlyWhereTheTableAllowsThem) {
  const std::vector<Include> includes = SourceIncludes(kSrc);
  int systems_seen = 0;
  for (const Include& inc : includes) {
    if (!inc.angled) continue;
    const std::string from = LayerOf(inc.file.parent_path().generic_string());
    if (from.empty()) continue;  // reported by the test below
    std::optional<System> system;
    try {
      system = SystemOf(inc.header);
    } catch (const std::runtime_error& e) {
      ADD_FAILURE() << Where(inc) << ": " << e.what();
      continue;
    }
    if (!system) continue;
    ++systems_seen;
    const std::set<System>& allowed = AllowedLayers().at(from).systems;
    const bool posix_file = inc.file.filename().string().rfind("posix_", 0) == 0;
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
    const std::string folder = fs::relative(entry.path().parent_path(), kSrc).generic_string();
    EXPECT_FALSE(LayerOf(folder).empty())
        << "src/" << folder << "/ has no row in the layer table of " << kTableFile
        << ": add one saying which folders it may include from.";
  }
}

// A path of folders, each allowed to include from the next, that comes back to its first.
std::vector<std::string> FindCycle(const std::map<std::string, Layer>& table) {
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
  for (const auto& [folder, layer] : table) {
    if (marks[folder] == Mark::kNew && visit(visit, folder)) return cycle;
  }
  return {};
}

TEST(IncludeLayers, TheTableItselfPointsOneWay) {
  const auto& allowed = AllowedLayers();
  for (const auto& [folder, layer] : allowed) {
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
  const std::map<std::string, Layer> one_way = {{"a", {{"b", "c"}, {}}}, {"b", {{"c"}, {}}}};
  EXPECT_TRUE(FindCycle(one_way).empty());
  const std::map<std::string, Layer> itself = {{"a", {{"a"}, {}}}};
  EXPECT_EQ(FindCycle(itself), (std::vector<std::string>{"a", "a"}));
  const std::map<std::string, Layer> three = {
      {"a", {{"b"}, {}}}, {"b", {{"c"}, {}}}, {"c", {{"a"}, {}}}, {"d", {{"a"}, {}}}};
  EXPECT_EQ(FindCycle(three), (std::vector<std::string>{"a", "b", "c", "a"}));
}

}  // namespace
