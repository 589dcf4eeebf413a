// Where the score table is kept, its first copy for a player, and a folder that cannot hold it.
#include "app/folders/score_folder.h"

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "temp_folder.h"

namespace tob::folders {
namespace {

using test::Get;
using test::Put;
using test::TempFolder;

constexpr const char* kShipped = "\"Shipped\",50,1,\"01JAN90\"\r\n";

TEST(ScoreFolder, WritableDataFolderKeepsTheTable) {
  TempFolder t;
  const auto data = t.Folder("build/data");
  const auto user = t.path() / "user";
  const ScoreFolder chosen = ChooseScoreFolder(data, false, user);
  EXPECT_EQ(chosen.folder, data);
  EXPECT_TRUE(chosen.kept);
  EXPECT_TRUE(chosen.warning.empty());
  EXPECT_FALSE(std::filesystem::exists(user));  // nothing made in the player's folders
}

TEST(ScoreFolder, ATableThePlayerMayNotWriteStaysInAWritableDataFolder) {
  // The save replaces the table (keeping an unreadable one aside), so the folder decides; the
  // player is never told that scores will not be kept when they will.
  TempFolder t;
  const auto data = t.Folder("build/data");
  Put(data / kScoreFile, kShipped);
  std::filesystem::permissions(data / kScoreFile, std::filesystem::perms::none);
  const ScoreFolder chosen = ChooseScoreFolder(data, false, {});
  EXPECT_EQ(chosen.folder, data);
  EXPECT_TRUE(chosen.kept);
  EXPECT_EQ(chosen.warning, "");
}

TEST(ScoreFolder, InstalledGameUsesThePlayersFolderSeededOnce) {
  TempFolder t;
  const auto data = t.Folder("usr/share/toberick");
  Put(data / kScoreFile, kShipped);
  const auto user = t.path() / "home/.local/share/toberick";  // made on first use

  ScoreFolder chosen = ChooseScoreFolder(data, true, user);
  EXPECT_EQ(chosen.folder, user);
  EXPECT_TRUE(chosen.kept);
  EXPECT_EQ(Get(user / kScoreFile), kShipped);

  // The player's own table is never replaced by the shipped one (a new package version).
  Put(user / kScoreFile, "\"Mine\",90,1,\"02JAN90\"\r\n");
  Put(data / kScoreFile, "\"Newer\",60,1,\"03JAN90\"\r\n");
  chosen = ChooseScoreFolder(data, true, user);
  EXPECT_EQ(Get(user / kScoreFile), "\"Mine\",90,1,\"02JAN90\"\r\n");
  EXPECT_EQ(Get(data / kScoreFile), "\"Newer\",60,1,\"03JAN90\"\r\n");

  // No shipped table: the player's folder is still the place, the game starts an empty table.
  const auto bare = t.Folder("bare");
  const auto other = t.path() / "other";
  EXPECT_EQ(ChooseScoreFolder(bare, true, other).folder, other);
  EXPECT_FALSE(std::filesystem::exists(other / kScoreFile));
}

TEST(ScoreFolder, UnusablePlayersFolderSaysScoresAreNotKept) {
  TempFolder t;
  const auto data = t.Folder("share");
  Put(data / kScoreFile, kShipped);
  Put(t.path() / "blocked", "a file where a folder should be");

  const ScoreFolder chosen = ChooseScoreFolder(data, true, t.path() / "blocked/toberick");
  EXPECT_FALSE(chosen.kept);
  EXPECT_EQ(chosen.folder, data);  // the shipped table is still shown
  EXPECT_NE(chosen.warning.find("scores will not be kept"), std::string::npos);
  EXPECT_NE(chosen.warning.find("blocked"), std::string::npos);

  const ScoreFolder homeless = ChooseScoreFolder(data, true, {});
  EXPECT_FALSE(homeless.kept);
  EXPECT_NE(homeless.warning.find("scores will not be kept"), std::string::npos);
}

TEST(ScoreFolder, FilesKeepTheTableElsewhere) {
  TempFolder t;
  const auto data = t.Folder("data");
  const auto user = t.Folder("user");
  Put(data / "TOBERICK.DWG", "drawings");
  Files files(data);
  files.KeepElsewhere(kScoreFile, user);
  {
    FieldWriter writer(files, "toberick.top");  // in any letter case
    writer.WriteText("Ann");
    writer.EndLine();
    writer.Commit();
  }
  EXPECT_EQ(Get(user / "toberick.top"), "\"Ann\"\r\n");
  EXPECT_FALSE(std::filesystem::exists(data / "toberick.top"));
  EXPECT_EQ(files.Resolve("TOBERICK.DWG"), data / "TOBERICK.DWG");
  FieldReader reader(files, kScoreFile);  // found again by its upper-case name
  EXPECT_EQ(reader.ReadField(), "Ann");
}

}  // namespace
}  // namespace tob::folders
