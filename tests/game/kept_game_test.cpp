// The kept game on disk: which ends of a game keep it and which remove it, and kept games that
// cannot be used (damaged, of another version, from other data files, planted links), which are
// set aside with one line while the game starts as always.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "game/game.h"
#include "game/kept_game_file.h"
#include "game/kept_game_offer.h"
#include "game/run_game.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/script.h"
#include "hosts/headless/script_runner.h"
#include "kept_game_player.h"
#include "platform/record/byte_record.h"
#include "temp_folder.h"

namespace tob::game {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Ann alone, with the sound off, up to her first spin prompt.
constexpr const char* kAnnsFirstTurn =
    "wait-row 24 \"Do you want the sound on\" 20\ntype N\n"
    "wait-row 24 \"Do want to play\"\nkey Enter\n"
    "wait-row 24 \"surprise locations\"\nkey Enter\n"
    "wait-row 24 \"Player's name:\"\ntype ANN\nkey Enter\n"
    "wait-awaiting \"await colour\"\nkey G\nwait-awaiting \"await corner\"\nkey 1\n"
    "wait-row 24 \"Player's name:\"\nkey Enter\n"
    "wait-row 24 \"May Prince Toberick play too\"\ntype N\n"
    "wait-row 24 \"It's your turn Ann\" 30\n";

constexpr const char* kTitle = "wait-row 25 \"TOBERICK  Version 1.7\" 20\n";

class KeptGameFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path data = fs::path(TOBERICK_BINARY_DIR) / "data";
    if (!fs::exists(data / "TOBERICK.FON")) GTEST_SKIP() << "the data files are not built";
    for (const char* name : {"TOBERICK.DWG", "TOBERICK.FON", "TOBERICK.MSC"})
      fs::copy_file(data / name, folder_.path() / name);
    fs::create_directory(keep());
  }

  fs::path keep() const { return folder_.path() / "keep"; }
  fs::path kept() const { return keep() / KeptGameFile::kFileName; }

  // A run as the program makes it: the kept game offered (unless new_game), then the game
  // kept at every turn. Returns the status; trace_ and err_ hold what it said.
  int Run(const std::string& script, bool new_game = false,
          testing::AnswerPlayer* player = nullptr) {
    MachineOptions options = headless::HeadlessOptions();
    options.folder = folder_.path();
    headless::HeadlessMachine hm(options);
    std::vector<headless::ScriptCommand> commands;
    std::string error;
    EXPECT_TRUE(headless::ParseScript(script, commands, error)) << error;
    headless::ScriptRunner runner("kept game", std::move(commands), folder_.path());
    hm.machine.trace().SetSink([&](const std::string& line) {
      hm.trace_lines.push_back(line);
      runner.OnTraceLine(line);
    });
    hm.host.SetIdleHook([&runner, player](Machine& m) {
      runner.OnIdle(m);
      if (player != nullptr) player->OnIdle(m);
    });
    std::FILE* err = std::tmpfile();
    KeptGameFile file(keep(), err);
    int status = 0;
    try {
      std::optional<KeptGame> resume;
      if (!new_game) resume = OfferKeptGameFrom(hm.machine, file);
      RunOptions run;
      run.keeper = &file;
      if (resume) run.resume = &*resume;
      status = RunGame(hm.machine, run);
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    status = runner.Finish(hm.machine, status);
    EXPECT_FALSE(runner.failed()) << runner.failure();
    std::rewind(err);
    err_.clear();
    for (int c; (c = std::fgetc(err)) != EOF;) err_ += static_cast<char>(c);
    std::fclose(err);
    trace_ = hm.trace_lines;
    return status;
  }

  bool Traced(const std::string& line) const {
    return std::find(trace_.begin(), trace_.end(), line) != trace_.end();
  }

  // Files set aside in the keep folder.
  int SetAside() const {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(keep()))
      n += entry.path().extension() == ".bad" ? 1 : 0;
    return n;
  }

  test::TempFolder folder_{"toberick-kept"};
  std::vector<std::string> trace_;
  std::string err_;
};

TEST_F(KeptGameFiles, EveryEndButAWinOrADeclineKeepsTheGame) {
  struct Ending {
    const char* name;
    std::string script;
  };
  const Ending endings[] = {
      {"Esc at the spin prompt", "key Esc\nwait-row 5 \"Thanks for playing\"\n"},
      {"both buttons", "click both 300 100\nwait-row 5 \"Thanks for playing\"\n"},
      {"Esc during the move",
       "key Enter\nwait-awaiting \"await move\"\nkey Esc\n"
       "wait-row 5 \"Thanks for playing\"\n"},
      // A closed window ends the program from its idle wait, as a kill does: nothing more runs.
      {"a kill or a closed window", "kill\n"},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    fs::remove(kept());
    ASSERT_EQ(Run(std::string(kAnnsFirstTurn) + ending.script, true), 0);
    ASSERT_TRUE(fs::exists(kept()));
    EXPECT_TRUE(Traced("kept game turn 1"));
    // Offered at the next start, accepted: the same turn, with the same bottom line.
    ASSERT_EQ(Run("wait-overlay \"Go on with the game of\" 5\nexpect-overlay Ann\nkey y\n"
                  "wait-row 24 \"It's your turn Ann\" 5\nexpect-no-row 25 Version\nkill\n"),
              0);
    EXPECT_TRUE(Traced("kept game resumed turn 1"));
    EXPECT_TRUE(fs::exists(kept()));
  }
}

TEST_F(KeptGameFiles, AWonGameAndADeclinedOneAreRemoved) {
  ASSERT_EQ(Run(std::string(kAnnsFirstTurn) + "kill\n", true), 0);
  ASSERT_TRUE(fs::exists(kept()));
  // N, Esc or a click on "No": removed, and the game starts as always.
  for (const char* answer : {"key n\n", "key Esc\n", "click left 420 279\n"}) {
    SCOPED_TRACE(answer);
    ASSERT_EQ(Run(std::string(kAnnsFirstTurn) + "kill\n", true), 0);
    ASSERT_EQ(Run(std::string("wait-overlay \"Go on with\" 5\n") + answer + kTitle +
                  "expect-no-overlay \"Go on with\"\nkill\n"),
              0);
    EXPECT_TRUE(Traced("kept game declined"));
    EXPECT_FALSE(fs::exists(kept()));
  }
  // A click on "Yes" goes on.
  ASSERT_EQ(Run(std::string(kAnnsFirstTurn) + "kill\n", true), 0);
  ASSERT_EQ(Run("wait-overlay \"Go on with\" 5\nclick left 220 279\nwait-trace \"kept game "
                "resumed\" 5\nkill\n"),
            0);

  // A game played to its end: the game won is no longer kept.
  testing::AnswerPlayer player;
  ASSERT_EQ(Run("wait-trace \"kept game turn 2\" 600\nwait-row 5 \"Thanks for playing\" 3600\n",
                true, &player),
            0);
  EXPECT_TRUE(Traced("kept game removed"));
  EXPECT_FALSE(fs::exists(kept()));
}

TEST_F(KeptGameFiles, NewGameSkipsTheOfferAndKeepsAnew) {
  ASSERT_EQ(Run(std::string(kAnnsFirstTurn) + "kill\n", true), 0);
  const std::string first = ReadAll(kept());
  ASSERT_EQ(Run(std::string(kTitle) + "expect-no-overlay \"Go on\"\nkill\n", true), 0);
  EXPECT_FALSE(Traced("kept game offered turn 1"));
  EXPECT_EQ(ReadAll(kept()), first) << "untouched until a new game's first turn";
}

TEST_F(KeptGameFiles, AKeptGameThatCannotBeUsedIsSetAsideAndTheGameStartsAsAlways) {
  ASSERT_EQ(Run(std::string(kAnnsFirstTurn) + "kill\n", true), 0);
  const std::string good = ReadAll(kept());
  // Another version, with a checksum that fits it: a file a later game could have written.
  std::string other_version = good;
  other_version[22] = 7;
  other_version.resize(other_version.size() - 8);
  RecordWriter sum;
  sum.U64(Fnv1a(other_version));
  other_version += sum.bytes();
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x10;

  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"not a kept game", "a letter, not a game", "it is not a kept game"},
      {"empty", "", "it is not a kept game"},
      {"cut short", good.substr(0, good.size() - 100), "its length is wrong"},
      {"a byte changed", flipped, "its checksum is wrong"},
      {"another version", other_version, "another version of the game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(keep())) fs::remove(entry.path());
    WriteAll(kept(), c.bytes);
    ASSERT_EQ(Run(std::string(kTitle) + "expect-no-overlay \"Go on\"\nkill\n"), 0);
    EXPECT_NE(err_.find(c.reason), std::string::npos) << err_;
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
    EXPECT_FALSE(fs::exists(kept()));
    EXPECT_EQ(SetAside(), 1);
  }

  // The same file, with other data files than it was played with.
  for (const auto& entry : fs::directory_iterator(keep())) fs::remove(entry.path());
  WriteAll(kept(), good);
  WriteAll(folder_.path() / "TOBERICK.MSC", ReadAll(folder_.path() / "TOBERICK.MSC") + " ");
  ASSERT_EQ(Run(std::string(kTitle) + "kill\n"), 0);
  EXPECT_NE(err_.find("played with other data files"), std::string::npos) << err_;
  EXPECT_EQ(SetAside(), 1);
}

TEST_F(KeptGameFiles, NothingPlantedInTheFolderSendsAWriteOrAReadElsewhere) {
  const fs::path elsewhere = folder_.path() / "elsewhere";
  WriteAll(elsewhere, "someone else's file");
  // A link at the new file's name is removed as a name, and the game kept beside it.
  fs::create_symlink(elsewhere, keep() / "kept-game.new");
  ASSERT_EQ(Run(std::string(kAnnsFirstTurn) + "kill\n", true), 0);
  EXPECT_EQ(ReadAll(elsewhere), "someone else's file");
  EXPECT_FALSE(fs::is_symlink(kept()));
  ASSERT_TRUE(fs::exists(kept()));
  // A link at the kept game's name is never followed: set aside (the link itself), and the
  // next turn's game is a file of its own.
  const std::string good = ReadAll(kept());
  fs::remove(kept());
  WriteAll(elsewhere, good);
  fs::create_symlink(elsewhere, kept());
  ASSERT_EQ(Run(std::string(kTitle) + "expect-no-overlay \"Go on\"\nkill\n"), 0);
  EXPECT_NE(err_.find("a link"), std::string::npos) << err_;
  EXPECT_EQ(SetAside(), 1);
  // A FIFO would hang a reader that opened it for reading: refused without waiting.
  for (const auto& entry : fs::directory_iterator(keep())) fs::remove(entry.path());
  ASSERT_EQ(::mkfifo(kept().c_str(), 0600), 0);
  ASSERT_EQ(Run(std::string(kTitle) + "kill\n"), 0);
  EXPECT_NE(err_.find("not a plain file"), std::string::npos) << err_;
}

// A data file that is a FIFO, a device or far too long is never read for the kept game's check:
// the run ends as it would without keeping, at once, the kept game left where it is for a run
// whose files can be read, and one line says why it was not offered.
TEST_F(KeptGameFiles, DataFilesThatCannotBeReadLeaveTheKeptGameAndEndAtOnce) {
  ASSERT_EQ(Run(std::string(kAnnsFirstTurn) + "kill\n", true), 0);
  const std::string good = ReadAll(kept());
  const fs::path dwg = folder_.path() / "TOBERICK.DWG";
  const std::string drawings = ReadAll(dwg);
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* said;
  };
  const Case cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(dwg.c_str(), 0600), 0); }, "a FIFO"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", dwg); }, "a device"},
      {"a sparse gigabyte",
       [&] {
         WriteAll(dwg, drawings);
         fs::resize_file(dwg, std::uintmax_t{1} << 30);
       },
       "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dwg);
    c.make();
    const auto start = std::chrono::steady_clock::now();
    Run("");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_NE(err_.find("the kept game is not offered: " + dwg.string() + ": " + c.said),
              std::string::npos)
        << err_;
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
    EXPECT_EQ(ReadAll(kept()), good);
    EXPECT_EQ(SetAside(), 0);
  }
  fs::remove(dwg);
  WriteAll(dwg, drawings);
  ASSERT_EQ(Run("wait-overlay \"Go on with the game of\" 5\nkill\n"), 0);
}

// Two windows of one player: the one that plays holds the kept game; the second neither offers
// nor removes nor replaces it, says so once, and plays a game of its own, not kept. Once the
// first has ended, the game it kept is offered again.
TEST_F(KeptGameFiles, ASecondRunOnTheFolderLeavesTheGameTheFirstIsPlaying) {
  ASSERT_EQ(Run(std::string(kAnnsFirstTurn) + "kill\n", true), 0);
  const std::string first = ReadAll(kept());
  {
    KeptGameFile playing(keep(), nullptr);
    ASSERT_TRUE(playing.Held());
    ASSERT_EQ(
        Run(std::string(kTitle) + "expect-no-overlay \"Go on\"\n" + kAnnsFirstTurn + "kill\n"), 0);
    EXPECT_EQ(ReadAll(kept()), first);
    EXPECT_NE(err_.find("another game is being played and kept in"), std::string::npos) << err_;
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
    EXPECT_TRUE(Traced("kept game turn 1 not kept (another game is being played and kept there)"));
  }
  ASSERT_EQ(Run("wait-overlay \"Go on with the game of\" 5\nkey y\n"
                "wait-row 24 \"It's your turn Ann\" 5\nkill\n"),
            0);
  EXPECT_TRUE(err_.empty()) << err_;
}

// A turn whose game could not be written says so in the trace, with why.
TEST_F(KeptGameFiles, ATurnThatCannotBeKeptIsTracedAsNotKept) {
  fs::remove_all(keep());
  WriteAll(keep(), "a file where the folder would be");
  ASSERT_EQ(Run(std::string(kAnnsFirstTurn) + "kill\n", true), 0);
  EXPECT_FALSE(Traced("kept game turn 1"));
  const auto line = std::find_if(trace_.begin(), trace_.end(), [](const std::string& l) {
    return l.starts_with("kept game turn 1 not kept (");
  });
  ASSERT_NE(line, trace_.end());
  EXPECT_NE(err_.find("the game cannot be kept"), std::string::npos) << err_;
}

// Values a damaged or planted record could hold that would take the game outside its tables or
// its folder are refused, even under a checksum that fits.
TEST(KeptGameRecord, ValuesOutsideWhatTheGameCanHoldAreRefused) {
  headless::HeadlessMachine hm;
  struct Case {
    const char* name;
    void (*spoil)(Game&);
    const char* reason;
  };
  const Case cases[] = {
      {"nine players", [](Game& g) { g.state.PlayerCount = 9; }, "outside 1..4"},
      {"a surprise past the table", [](Game& g) { g.state.SurpriseCode = 99; }, "outside 0..14"},
      {"the score table under another name", [](Game& g) { g.top_ten.TopFile = "TOBERICK.DWG"; },
       "another name"},
      {"a drawing of another size", [](Game& g) { g.state.BoardPoints.resize(10); }, "wrong size"},
      {"a text longer than a name", [](Game& g) { g.state.players[1].PlayerName.assign(500, 'A'); },
       "longer than it can be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto game = std::make_unique<Game>(hm.machine);
    game->state.PlayerCount = 1;
    ASSERT_NO_THROW(ReadKeptGame(EncodeKeptGame(*game, 1, 42), 42));
    c.spoil(*game);
    try {
      ReadKeptGame(EncodeKeptGame(*game, 1, 42), 42);
      ADD_FAILURE() << "accepted";
    } catch (const KeptGameError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace tob::game
