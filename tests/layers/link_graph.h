#pragma once
// CMake's link graph of the libraries of src/, as the build writes it (link_graph.txt in the
// build folder, one line per library: its name, its folder under src/, "tree" when it holds the
// folders inside that too or "folder" when not, then what it links).
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tob::layers {

struct Library {
  std::string folder;              // under src/
  bool tree = false;               // it holds the files of the folders inside folder too
  std::vector<std::string> links;  // what it links itself: libraries of src/ and of the system
};

using LinkGraph = std::map<std::string, Library>;  // by name

inline LinkGraph ParseLinkGraph(std::istream& in) {
  LinkGraph graph;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    Library library;
    if (!(fields >> name)) continue;
    std::string extent;
    if (!(fields >> library.folder >> extent) || (extent != "tree" && extent != "folder"))
      throw std::runtime_error("no folder, or neither tree nor folder, for " + name);
    library.tree = extent == "tree";
    for (std::string link; fields >> link;) library.links.push_back(link);
    graph[name] = std::move(library);
  }
  return graph;
}

inline LinkGraph ReadLinkGraph(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + " cannot be read: configure the build again");
  return ParseLinkGraph(in);
}

// The library that holds the files of a folder, the nearest first; "" for none (the programs'
// own files, the folders of a host this build leaves out, a folder inside a library that takes
// only its own).
inline std::string LibraryHolding(const LinkGraph& graph, const std::string& folder) {
  std::string best;
  std::size_t best_length = 0;
  for (const auto& [name, library] : graph) {
    const std::string& own = library.folder;
    const bool holds = folder == own || (library.tree && folder.rfind(own + "/", 0) == 0);
    if (holds && (best.empty() || own.size() > best_length)) {
      best = name;
      best_length = own.size();
    }
  }
  return best;
}

// Whether from links to, itself or through the libraries it links.
inline bool Reaches(const LinkGraph& graph, const std::string& from, const std::string& to) {
  std::vector<std::string> todo = {from};
  std::vector<std::string> seen;
  while (!todo.empty()) {
    const std::string name = todo.back();
    todo.pop_back();
    if (name == to) return true;
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    const auto library = graph.find(name);
    if (library != graph.end())
      todo.insert(todo.end(), library->second.links.begin(), library->second.links.end());
  }
  return false;
}

}  // namespace tob::layers
