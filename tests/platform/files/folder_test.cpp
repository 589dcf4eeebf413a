// Replacing a file of a folder: nothing planted in the folder redirects the write, a link or a
// FIFO at the name is refused without hanging, and a failure at any step leaves the old file.
#include "platform/files/folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "faulty_folder.h"
#include "platform/errors.h"
#include "platform/files/posix_folder.h"
#include "temp_folder.h"

namespace tob {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

int CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const MachineError& e) {
    return e.code();
  }
  return 0;
}

class FolderTest : public ::testing::Test {
 protected:
  void Put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  test::TempFolder root{"toberick-folder"};
  const fs::path dir = root.path() / "data";
  const fs::path outside = root.path() / "victim.txt";
  void SetUp() override {
    fs::create_directory(dir);
    Put(outside, "the player's own file");
  }
};

TEST_F(FolderTest, WhatIsLeftAtTheTemporaryNameIsRemovedNotFollowed) {
  // A link to a file elsewhere, a dangling link to a name elsewhere, a file of a killed run.
  const fs::path dangling = root.path() / "would-be-created";
  for (int planted = 0; planted < 3; ++planted) {
    SCOPED_TRACE(planted);
    fs::remove(dir / "T.TOP.new");
    if (planted == 0) fs::create_symlink(outside, dir / "T.TOP.new");
    if (planted == 1) fs::create_symlink(dangling, dir / "T.TOP.new");
    if (planted == 2) Put(dir / "T.TOP.new", "half a table");
    ReplaceFile(dir, "T.TOP", "new table");
    EXPECT_EQ(Slurp(dir / "T.TOP"), "new table");
    EXPECT_FALSE(fs::is_symlink(dir / "T.TOP"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "T.TOP.new")));
    EXPECT_EQ(Slurp(outside), "the player's own file");
    EXPECT_FALSE(fs::exists(dangling));
  }
}

TEST_F(FolderTest, ALinkOrSpecialFileAtTheNameIsRefusedAndLeftAlone) {
  fs::create_symlink(outside, dir / "LINK.TOP");
  ASSERT_EQ(::mkfifo((dir / "FIFO.TOP").c_str(), 0600), 0);
  fs::create_directory(dir / "DIR.TOP");
  for (const char* name : {"LINK.TOP", "FIFO.TOP", "DIR.TOP"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CodeOf([&] { ReplaceFile(dir, name, "x"); }), kBadFileMode);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / (std::string(name) + ".new"))));
  }
  EXPECT_TRUE(fs::is_symlink(dir / "LINK.TOP"));
  EXPECT_EQ(Slurp(outside), "the player's own file");

  // Reading refuses them too, and a FIFO without a writer does not hang the reader.
  PosixFolder folder(dir);
  EXPECT_EQ(folder.KindOf("LINK.TOP"), Folder::Kind::kLink);
  EXPECT_EQ(folder.KindOf("FIFO.TOP"), Folder::Kind::kOther);
  EXPECT_EQ(CodeOf([&] { folder.Read("LINK.TOP", 100); }), kBadFileMode);
  EXPECT_EQ(CodeOf([&] { folder.Read("FIFO.TOP", 100); }), kBadFileMode);
  EXPECT_EQ(CodeOf([&] { folder.Read("NONE.TOP", 100); }), kFileNotFound);
  EXPECT_EQ(CodeOf([&] { folder.Read("../victim.txt", 100); }), kBadFileName);
  EXPECT_EQ(CodeOf([&] { ReplaceFile(dir, "../victim.txt", "x"); }), kBadFileName);
}

TEST_F(FolderTest, ReadsStopOneByteAfterTheLimit) {
  Put(dir / "BIG", std::string(1000, 'x'));
  PosixFolder folder(dir);
  EXPECT_EQ(folder.Read("BIG", 10).size(), 11U);
  EXPECT_EQ(folder.Read("BIG", 5000).size(), 1000U);
}

TEST_F(FolderTest, AFailureAtAnyStepLeavesTheOldFileAndNoTemporaryOne) {
  Put(dir / "T.TOP", "old");
  PosixFolder disk(dir);
  test::FaultyFolder count(disk);
  ReplaceFile(count, "T.TOP", "old");  // the same bytes: only the steps are counted
  const int steps = static_cast<int>(count.steps.size());
  ASSERT_GE(steps, 4);
  for (int fail = 0; fail < steps; ++fail) {
    SCOPED_TRACE(count.steps[static_cast<std::size_t>(fail)]);
    test::FaultyFolder faulty(disk, fail);
    const int code = CodeOf([&] { ReplaceFile(faulty, "T.TOP", "new"); });
    const std::string now = Slurp(dir / "T.TOP");
    // Only the folder's sync comes after the rename: the new file is in place, and said so.
    if (count.steps[static_cast<std::size_t>(fail)] == "Sync ") {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(now, "new");
    } else {
      EXPECT_EQ(code, kDiskFull);
      EXPECT_EQ(now, "old");
    }
    EXPECT_FALSE(fs::exists(dir / "T.TOP.new"));
    Put(dir / "T.TOP", "old");
  }
}

TEST_F(FolderTest, ANewFileIsMadeWithThePlayersUsualRights) {
  const mode_t old_mask = ::umask(022);
  ReplaceFile(dir, "T.TOP", "x");
  ::umask(old_mask);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "T.TOP").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644U);
}

}  // namespace
}  // namespace tob
