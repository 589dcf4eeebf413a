// The search for the data folder: its order, what counts as a data folder, what it says when
// nothing does.
#include "folders/data_folder.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace tob::folders {
namespace {

using testing::Put;
using testing::TempFolder;
using Paths = std::vector<std::filesystem::path>;

TEST(DataFolder, CandidatesInOrderWithoutRepeats) {
  EXPECT_EQ(DataCandidates("/games/tob", "/opt/tob/bin", "/usr/share/toberick"),
            (Paths{"/games/tob", "/opt/tob/share/toberick", "/usr/share/toberick",
                   "/opt/tob/bin/data", "/opt/tob/bin", "."}));
  // Unset or empty variable, a program in /usr/bin, whose installed folder is the configured one,
  // and an unknown program folder.
  EXPECT_EQ(DataCandidates(nullptr, "/usr/bin", "/usr/share/toberick"),
            (Paths{"/usr/share/toberick", "/usr/bin/data", "/usr/bin", "."}));
  EXPECT_EQ(DataCandidates("", "", "/usr/share/toberick"), (Paths{"/usr/share/toberick", "."}));
}

TEST(DataFolder, FirstFolderHoldingAnyDataFileWins) {
  TempFolder t;
  const auto empty = t.Folder("empty");
  const auto other = t.Folder("other");  // files of another program do not count
  Put(other / "TOBERICK.TOP", "");
  Put(other / "README", "");
  const auto partial = t.Folder("partial");  // the game itself names the missing files
  Put(partial / "TOBERICK.FON", "");
  const auto lower = t.Folder("lower");
  Put(lower / "toberick.dwg", "");

  DataSearch search = FindDataFolder({empty, other, t.path() / "absent", partial, lower});
  EXPECT_EQ(search.folder, partial);
  EXPECT_EQ(search.tried.size(), 4u);
  EXPECT_EQ(FindDataFolder({empty, lower}).folder, lower);
}

TEST(DataFolder, NothingFoundListsEveryFolderTried) {
  TempFolder t;
  const DataSearch search = FindDataFolder({t.Folder("a"), t.path() / "b"});
  EXPECT_TRUE(search.folder.empty());
  const std::string message = NoDataMessage(search);
  EXPECT_NE(message.find("TOBERICK.DWG"), std::string::npos);
  EXPECT_NE(message.find("  " + (t.path() / "a").string() + "\n"), std::string::npos);
  EXPECT_NE(message.find("  " + (t.path() / "b").string() + "\n"), std::string::npos);
  EXPECT_NE(message.find("TOBERICK_DATA"), std::string::npos);
}

}  // namespace
}  // namespace tob::folders
