// The search for the data folder: its order, what counts as a data folder, what it says when
// nothing does, and what it says of a folder the player named.
#include "app/folders/data_folder.h"

#include <gtest/gtest.h>

#include "game/score_file.h"
#include "temp_folder.h"

namespace tob::folders {
namespace {

using test::Put;
using test::TempFolder;
using Paths = std::vector<std::filesystem::path>;

void PutDataFiles(const std::filesystem::path& folder, std::initializer_list<const char*> names) {
  for (const char* n : names) Put(folder / n, "");
}

TEST(DataFolder, CandidatesInOrderAbsoluteWithoutRepeats) {
  EXPECT_EQ(DataCandidates("/opt/tob/bin", "/usr/share/toberick", "/home/ann"),
            (Paths{"/opt/tob/share/toberick", "/usr/share/toberick", "/opt/tob/bin/data",
                   "/opt/tob/bin", "/home/ann"}));
  // A program in /usr/bin, whose installed folder is the configured one, run in its own folder;
  // an unknown program folder; a current folder given relative, with a trailing separator.
  EXPECT_EQ(DataCandidates("/usr/bin", "/usr/share/toberick/", "/usr/bin/./"),
            (Paths{"/usr/share/toberick", "/usr/bin/data", "/usr/bin"}));
  EXPECT_EQ(DataCandidates("", "/usr/share/toberick", "."),
            (Paths{"/usr/share/toberick", std::filesystem::current_path()}));
}

TEST(DataFolder, OnlyAFolderHoldingEveryDataFileIsChosen) {
  TempFolder t;
  const auto empty = t.Folder("empty");
  const auto other = t.Folder("other");  // files of another program do not count
  Put(other / kScoreFile, "");
  Put(other / "README", "");
  const auto partial = t.Folder("partial");
  PutDataFiles(partial, {"TOBERICK.DWG", "TOBERICK.MSC"});
  const auto named_like_one = t.Folder("named");  // a folder called like a data file is no file
  PutDataFiles(named_like_one, {"TOBERICK.DWG", "TOBERICK.MSC"});
  std::filesystem::create_directory(named_like_one / "TOBERICK.FON");
  Put(t.path() / "a-file", "");
  const auto lower = t.Folder("lower");  // a copy unpacked in lower case
  PutDataFiles(lower, {"toberick.dwg", "Toberick.Fon", "TOBERICK.MSC"});
  const auto full = t.Folder("full");
  PutDataFiles(full, {"TOBERICK.DWG", "TOBERICK.FON", "TOBERICK.MSC"});

  const DataSearch search = FindDataFolder({t.path() / "absent", t.path() / "a-file", empty, other,
                                            partial, named_like_one, lower, full});
  EXPECT_EQ(search.folder, lower);
  const std::vector<std::pair<std::filesystem::path, std::string>> expected = {
      {t.path() / "absent", "no such folder"},
      {t.path() / "a-file", "a file, not a folder"},
      {empty, "none of them"},
      {other, "none of them"},
      {partial, "TOBERICK.FON missing"},
      {named_like_one, "TOBERICK.FON missing"},
  };
  ASSERT_EQ(search.tried.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(search.tried[i].folder, expected[i].first);
    EXPECT_EQ(search.tried[i].lacking, expected[i].second) << expected[i].first;
  }
  EXPECT_EQ(FindDataFolder({partial, full}).folder, full);
}

TEST(DataFolder, NothingFoundListsEveryFolderTriedWithWhatItLacked) {
  TempFolder t;
  const auto a = t.Folder("a");
  PutDataFiles(a, {"TOBERICK.FON"});
  const DataSearch search = FindDataFolder({a, t.path() / "b"});
  EXPECT_TRUE(search.folder.empty());
  EXPECT_EQ(NoDataMessage(search),
            "no folder holds all the data files (TOBERICK.DWG, TOBERICK.FON, TOBERICK.MSC); "
            "tried:\n  " +
                a.string() + ": TOBERICK.DWG, TOBERICK.MSC missing\n  " +
                (t.path() / "b").string() +
                ": no such folder\nname their folder with --data DIR or the variable "
                "TOBERICK_DATA");
}

TEST(DataFolder, ANamedFolderIsRefusedInOneLineWithItsAbsolutePath) {
  TempFolder t;
  PutDataFiles(t.Folder("one"), {"TOBERICK.MSC"});
  PutDataFiles(t.Folder("all"), {"TOBERICK.DWG", "TOBERICK.FON", "TOBERICK.MSC"});
  t.Folder("empty");
  Put(t.path() / "a-file", "");
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(t.path());
  struct Case {
    const char* named;
    std::string problem;  // after "--data names <absolute>, "; empty: usable
  };
  const Case cases[] = {
      {"absent", "which does not exist"},
      {"./absent/", "which does not exist"},
      {"a-file", "which is a file, not a folder"},
      {"empty", "which holds none of the data files (TOBERICK.DWG, TOBERICK.FON, TOBERICK.MSC)"},
      // One file is enough: the game itself names a missing or damaged one.
      {"one", ""},
      {"all/", ""},
  };
  for (const Case& c : cases) {
    const std::string absolute =
        (t.path() / std::filesystem::path(c.named).lexically_normal()).string();
    const std::string trimmed =
        absolute.back() == '/' ? absolute.substr(0, absolute.size() - 1) : absolute;
    const std::string want = c.problem.empty() ? "" : "--data names " + trimmed + ", " + c.problem;
    EXPECT_EQ(NamedFolderProblem(c.named, "--data"), want) << c.named;
  }
  EXPECT_EQ(NamedFolderProblem("absent", kDataVariable),
            "TOBERICK_DATA names " + (t.path() / "absent").string() + ", which does not exist");
  std::filesystem::current_path(here);
}

}  // namespace
}  // namespace tob::folders
