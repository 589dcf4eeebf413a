// The score table's file under faults: other programs saving at the same moment, a program
// killed mid-save, a full disk, a folder or file the game may not use.
#include "game/score_table_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "faulty_folder.h"
#include "platform/errors.h"
#include "platform/files/folder_lock.h"
#include "temp_folder.h"

namespace tob::game {
namespace {

namespace fs = std::filesystem;

using test::TempFolder;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TopEntry Entry(const std::string& name, float score) { return {name, score, 1, "01JAN90"}; }

// Runs body in a child process and returns its exit status (or 128 + signal).
template <typename Body>
pid_t Spawn(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 1;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class ScoreTableFileTest : public ::testing::Test {
 protected:
  ScoreTableFileTest() : files(folder.path()), file(files, "TOBERICK.TOP") {}
  fs::path Table() const { return folder.path() / "TOBERICK.TOP"; }

  TempFolder folder;
  Files files;
  ScoreTableFile file;
};

TEST_F(ScoreTableFileTest, GamesFinishingTogetherKeepEveryEntry) {
  // Every game read the same (empty) table before its player won; all save at once.
  constexpr int kGames = 8;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> games;
  games.reserve(kGames);
  for (int g = 0; g < kGames; ++g) {
    games.push_back(Spawn([&] {
      ::close(go[1]);
      char c;
      if (::read(go[0], &c, 1) != 0) return 3;  // released when the pipe closes
      TopEntries entries{};
      entries[0] = Entry("G" + std::to_string(g), static_cast<float>(10 + g));
      return static_cast<int>(file.Save(entries, "x").error);
    }));
  }
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t pid : games) EXPECT_EQ(Wait(pid), 0);

  TopEntries read{};
  ASSERT_EQ(file.Read(read), 0);
  for (int g = 0; g < kGames; ++g) {
    // Best first: entry 10 holds the highest score.
    EXPECT_EQ(read[static_cast<std::size_t>(10 - (kGames - 1 - g))].TopName,
              "G" + std::to_string(g));
  }
}

// The table a program writes after its k-th win of scores 1, 2, ..., k.
std::string TableAfter(int k) {
  std::string out;
  for (int i = 0; i < 10; ++i) {
    const int score = k - i;
    if (score >= 1)
      out += "\"W" + std::to_string(score) + "\"," + std::to_string(score) + ",1,\"01JAN90\"\r\n";
    else
      out += "\"\",0,0,\"\"\r\n";
  }
  return out;
}

TEST_F(ScoreTableFileTest, AProgramKilledWhileSavingLeavesAWholeTable) {
  std::mt19937 rng(1234);
  int k_seen = 0, leftovers = 0;
  for (int round = 0; round < 60; ++round) {
    const pid_t writer = Spawn([&] {
      for (int k = k_seen + 1;; ++k) {
        TopEntries entries{};
        entries[0] = Entry("W" + std::to_string(k), static_cast<float>(k));
        if (file.Save(entries, "x").error != 0) return 4;
      }
    });
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
    ::kill(writer, SIGKILL);
    ASSERT_EQ(Wait(writer), 128 + SIGKILL);

    if (!fs::exists(Table())) {
      ASSERT_EQ(k_seen, 0) << "a table once in place never disappears";
      continue;
    }
    TopEntries read{};
    ASSERT_EQ(file.Read(read), 0) << "round " << round;
    const int k = static_cast<int>(read[10].TopScore);
    EXPECT_GE(k, k_seen);
    EXPECT_EQ(Slurp(Table()), TableAfter(k)) << "round " << round;
    k_seen = k;
    leftovers += fs::exists(folder.path() / "TOBERICK.TOP.new");
  }
  EXPECT_GT(k_seen, 0);

  // Whatever a killed program left behind, the next save goes through and nothing is kept aside.
  std::ofstream(folder.path() / "TOBERICK.TOP.new") << "half a tab";
  TopEntries entries{};
  ASSERT_EQ(file.Read(entries), 0);
  entries[0] = Entry("Next", static_cast<float>(k_seen + 1));
  const ScoreSave saved = file.Save(entries, "x");
  EXPECT_EQ(saved.error, 0);
  EXPECT_EQ(saved.kept_as, "");
  EXPECT_EQ(Slurp(Table()).substr(0, 6), "\"Next\"");
  EXPECT_FALSE(fs::exists(folder.path() / "TOBERICK.TOP.new"));
  RecordProperty("leftover_temporary_files", leftovers);
}

TEST_F(ScoreTableFileTest, ALinkPlantedAtTheTemporaryNameCannotSendTheTableElsewhere) {
  TempFolder home;
  const fs::path victim = home.path() / "victim.txt";
  std::ofstream(victim) << "the player's own file";
  fs::create_symlink(victim, folder.path() / "TOBERICK.TOP.new");
  TopEntries entries{};
  entries[0] = Entry("Winner", 30);
  EXPECT_EQ(file.Save(entries, "x").error, 0);
  EXPECT_EQ(Slurp(victim), "the player's own file");
  EXPECT_FALSE(fs::is_symlink(Table()));
  EXPECT_EQ(Slurp(Table()).substr(0, 8), "\"Winner\"");
}

// Every step of a save made to fail in turn, for each kind of old table and folder: the name
// always holds the old table or the new one, a failure is reported and leaves the old one, and
// a damaged table is kept aside exactly when the new one took its place.
TEST(ScoreSaveFaults, AFailureAtAnyStepLeavesTheOldTableOrTheNewOne) {
  const std::string whole = TableAfter(3);
  const std::string damaged = TableAfter(3).substr(0, 30) + "9x0\r\n" + TableAfter(2);
  struct Case {
    const char* name;
    const char* old;  // nullptr: no table yet
    bool no_links;
    bool unreadable;
  };
  const Case cases[] = {
      {"no table yet", nullptr, false, false},
      {"a whole table", whole.c_str(), false, false},
      {"a damaged table", damaged.c_str(), false, false},
      {"a damaged table, no hard links", damaged.c_str(), true, false},
      {"an unreadable table", whole.c_str(), false, true},
      {"an unreadable table, no hard links", whole.c_str(), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool keeps_aside = c.old == damaged.c_str() || c.unreadable;
    auto fresh = [&] {
      MemoryFolder folder;
      if (c.old != nullptr) folder.entries["TOBERICK.TOP"] = {Folder::Kind::kFile, c.old};
      folder.entries["TOBERICK.TOP.new"] = {Folder::Kind::kLink, ""};  // planted
      return folder;
    };
    auto save = [&](Folder& folder) {
      TopEntries entries{};
      entries[0] = Entry("Winner", 50);
      return ScoreTableFile(folder, "TOBERICK.TOP").Save(entries, "x");
    };
    // A save without faults: the steps, and the new table.
    MemoryFolder clean = fresh();
    test::FaultyFolder counted(clean);
    counted.no_links = c.no_links;
    counted.unreadable = c.unreadable;
    const ScoreSave ok = save(counted);
    ASSERT_EQ(ok.error, 0);
    ASSERT_EQ(ok.kept_as.empty(), !keeps_aside);
    const std::string fresh_table = clean.entries.at("TOBERICK.TOP").bytes;
    ASSERT_EQ(fresh_table.substr(0, 10), "\"Winner\",5");
    if (c.old == damaged.c_str()) {  // the lines after the bad one are in the new table
      EXPECT_NE(fresh_table.find("\"W2\""), std::string::npos);
      EXPECT_NE(fresh_table.find("\"W1\""), std::string::npos);
    }

    for (std::size_t fail = 0; fail < counted.steps.size(); ++fail) {
      SCOPED_TRACE(counted.steps[fail]);
      MemoryFolder folder = fresh();
      test::FaultyFolder faulty(folder, static_cast<int>(fail));
      faulty.no_links = c.no_links;
      faulty.unreadable = c.unreadable;
      const ScoreSave saved = save(faulty);
      // The planted link goes before anything is written, or stays when a failure came first.
      const auto temp = folder.entries.find("TOBERICK.TOP.new");
      const bool temp_left = temp != folder.entries.end();
      EXPECT_TRUE(!temp_left || temp->second.kind == Folder::Kind::kLink);
      const auto table = folder.entries.find("TOBERICK.TOP");
      if (saved.error == 0) {
        ASSERT_NE(table, folder.entries.end());
        // A table that could not be read (the injected failure may be its read) is kept aside
        // whole; otherwise the new table is the merge.
        if (saved.kept_as.empty()) {
          EXPECT_EQ(table->second.bytes, fresh_table);
        } else {
          EXPECT_EQ(folder.entries.at(saved.kept_as).bytes, c.old);
        }
        EXPECT_EQ(table->second.bytes.substr(0, 10), "\"Winner\",5");
      } else if (c.old == nullptr) {
        EXPECT_EQ(table, folder.entries.end());
      } else {
        ASSERT_NE(table, folder.entries.end()) << "neither table at the name";
        EXPECT_EQ(table->second.bytes, c.old);
        EXPECT_EQ(saved.kept_as, "");
        EXPECT_EQ(folder.entries.size(), 1U + temp_left) << "the old table, once";
      }
    }
  }
}

TEST(ScoreSaveFaults, ALinkOrSpecialFileAtTheTableIsLeftAloneAndSaid) {
  for (const Folder::Kind kind : {Folder::Kind::kLink, Folder::Kind::kOther}) {
    MemoryFolder folder;
    folder.entries["TOBERICK.TOP"] = {kind, ""};
    TopEntries entries{};
    entries[0] = Entry("Winner", 50);
    const ScoreTableFile file(folder, "TOBERICK.TOP");
    EXPECT_EQ(file.Read(entries), kBadFileMode);
    EXPECT_EQ(file.Save(entries, "x").error, kBadFileMode);
    EXPECT_EQ(folder.entries.size(), 1U);
    EXPECT_EQ(entries[10].TopName, "Winner");  // the game goes on with the entry in memory
  }
}

TEST_F(ScoreTableFileTest, AFullDiskKeepsTheOldTable) {
  const std::string old = TableAfter(3);
  std::ofstream(Table(), std::ios::binary) << old;
  // The child may write only a few bytes to any file: the new table cannot be completed.
  const pid_t child = Spawn([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{20, 20};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TopEntries entries{};
    entries[0] = Entry("Lost", 99);
    return static_cast<int>(file.Save(entries, "x").error);
  });
  EXPECT_NE(Wait(child), 0);
  EXPECT_EQ(Slurp(Table()), old);
  EXPECT_FALSE(fs::exists(folder.path() / "TOBERICK.TOP.new"));
}

TEST_F(ScoreTableFileTest, AFolderOrFileTheGameMayNotUseKeepsTheTable) {
  const std::string old = TableAfter(3);
  std::ofstream(Table(), std::ios::binary) << old;
  fs::permissions(Table(), fs::perms::none);
  if (::access(Table().c_str(), R_OK) == 0) GTEST_SKIP() << "permissions do not bind this user";

  // An unreadable table is not a missing one: it is kept aside, whole, and a new one started.
  TopEntries entries{};
  EXPECT_EQ(file.Read(entries), kPermissionDenied);
  entries[0] = Entry("New", 5);
  const ScoreSave saved = file.Save(entries, "x");
  EXPECT_EQ(saved.error, 0);
  ASSERT_EQ(saved.kept_as, "TOBERICK-x.TOP");
  fs::permissions(folder.path() / saved.kept_as, fs::perms::owner_read);
  EXPECT_EQ(Slurp(folder.path() / saved.kept_as), old);

  // A read-only folder: the table in place stays as it is and the save says why.
  const std::string now = Slurp(Table());
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
  entries[0] = Entry("Blocked", 50);
  EXPECT_EQ(file.Save(entries, "y").error, kPermissionDenied);
  EXPECT_EQ(Slurp(Table()), now);
}

TEST_F(ScoreTableFileTest, ALockHeldTooLongEndsTheWaitWithAnError) {
  int held[2];
  ASSERT_EQ(::pipe(held), 0);
  const pid_t holder = Spawn([&] {
    FolderLock lock(files);
    char c = 'x';
    if (::write(held[1], &c, 1) != 1) return 5;
    ::pause();
    return 0;
  });
  char c;
  ASSERT_EQ(::read(held[0], &c, 1), 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(FolderLock(files, 0.3), MachineError);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  ::kill(holder, SIGKILL);
  Wait(holder);
  FolderLock again(files, 1);  // a killed holder releases it
  ::close(held[0]);
  ::close(held[1]);
}

}  // namespace
}  // namespace tob::game
