// The host's settings file: what a player chose comes back next time, and a damaged file costs
// one warning, never the game.
#include "hosts/shared/host_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tob::hosts {
namespace {

namespace fs = std::filesystem;

// Settings are checked first as text, through FormatSettings and ParseSettings, then as a file
// that a SettingsFile loads and saves. The fixture gives each file test a directory named after
// it, wiped before and after, so leftovers of a broken run can't pass for settings. Messages go to
// a temporary stream that Warnings reads back. Tests that save load first with the same object,
// because what Save writes depends on what Load found: a missing file, a damaged one, or lines it
// doesn't know.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(TOBERICK_BINARY_DIR) / "settings-test" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    warnings_ = std::tmpfile();
  }
  void TearDown() override {
    std::fclose(warnings_);
    fs::remove_all(dir_);
  }
  std::string Warnings() {
    // Each call rereads from the beginning, so a later call returns the earlier messages too and a
    // count covers the whole test.
    std::fflush(warnings_);
    std::rewind(warnings_);
    std::string text;
    // The int keeps EOF apart from a 0xFF byte. Reading as far as EOF also matters afterwards,
    // since C lets a stream go straight from reading to writing once end-of-file was met.
    for (int c; (c = std::fgetc(warnings_)) != EOF;) text += static_cast<char>(c);
    return text;
  }
  void Write(const std::string& text) {
    fs::create_directories(path().parent_path());
    // The unnamed stream closes at the end of the statement, so the text is in the file before a
    // test loads it.
    std::ofstream(path(), std::ios::binary) << text;
  }
  std::string Read() {
    std::ifstream in(path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path path() const { return dir_ / "toberick" / "settings"; }
  fs::path dir_;
  std::FILE* warnings_ = nullptr;
};

TEST(HostSettings, EveryChoiceSurvivesTheRoundTrip) {
  HostSettings s;
  s.symbols = s.hint = s.palette = s.muted = s.fullscreen = s.pause_on_focus_loss = s.read_aloud =
      s.choices = true;
  s.scoreboard = s.ask_before_esc = true;
  s.prince_pace = 4;
  s.volume = 30;
  s.window_w = 1024;
  s.window_h = 768;
  HostSettings back;
  std::string reason;
  ASSERT_TRUE(ParseSettings(FormatSettings(s), back, reason)) << reason;
  EXPECT_EQ(back, s);
  // The variable still holds the first round's values, so the defaults come back only if parsing
  // replaces every one of them.
  ASSERT_TRUE(ParseSettings(FormatSettings(HostSettings{}), back, reason)) << reason;
  EXPECT_EQ(back, HostSettings{});
}

TEST(HostSettings, AnythingButAWholeValidFileIsRefusedWithItsLine) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"symbols = on\nvolume = 101\n", "line 2: bad value '101' for volume"},
      {"volume = -5\n", "line 1: bad value '-5' for volume"},
      {"hint = yes\n", "line 1: bad value 'yes' for hint"},
      {"# fine\nwindow = 100x100\n", "line 2: bad value '100x100' for window"},
      {"window = 1024\n", "line 1: bad value '1024' for window"},
      {"window = 16384x16384\n", "line 1: bad value '16384x16384' for window"},
      {"window = 7681x4320\n", "line 1: bad value '7681x4320' for window"},
      {"symbols on\n", "line 1: expected NAME = VALUE"},
      {"volume = 99999999999\n", "line 1: bad value '99999999999' for volume"},
      {"prince-plays-faster = 3\n", "line 1: bad value '3' for prince-plays-faster"},
      {"prince-plays-faster = on\n", "line 1: bad value 'on' for prince-plays-faster"},
  };
  for (const auto& c : cases) {
    HostSettings out;
    // 7 is neither the default nor a value in the table, so both a reset and a half-applied file
    // would show.
    out.volume = 7;
    std::string reason;
    EXPECT_FALSE(ParseSettings(c.text, out, reason)) << c.text;
    EXPECT_EQ(reason, c.reason) << c.text;
    EXPECT_EQ(out.volume, 7) << "a refused file changes nothing";
  }
}

TEST_F(SettingsFileTest, AMissingFileGivesTheDefaultsQuietlyAndIsWrittenAtTheFirstChange) {
  SettingsFile file(path(), warnings_);
  EXPECT_EQ(file.Load(), HostSettings{});
  file.Save(HostSettings{});
  EXPECT_FALSE(fs::exists(path())) << "nothing changed, nothing written";
  HostSettings s;
  s.symbols = true;
  s.volume = 40;
  file.Save(s);
  EXPECT_EQ(SettingsFile(path(), warnings_).Load(), s);
  EXPECT_EQ(Warnings(), "");
  // Saving goes through a temporary file with this ending, which must not remain after a
  // successful save.
  EXPECT_FALSE(fs::exists(path().string() + ".new"));
}

TEST_F(SettingsFileTest, AFirstStartIsKnownAndLeavesAFileWhenAskedTo) {
  SettingsFile file(path(), warnings_);
  file.Load();
  EXPECT_FALSE(file.existed());
  // These are the unchanged defaults, which a plain Save would skip; the flag forces the file out.
  file.Save(HostSettings{}, /*always=*/true);
  EXPECT_TRUE(fs::exists(path()));
  SettingsFile again(path(), warnings_);
  EXPECT_EQ(again.Load(), HostSettings{});
  EXPECT_TRUE(again.existed());
}

TEST_F(SettingsFileTest, ADamagedFileIsIgnoredWithOneWarningAndRewrittenAtTheNextChange) {
  Write("symbols = on\nvolume = loud\n");
  SettingsFile file(path(), warnings_);
  EXPECT_EQ(file.Load(), HostSettings{}) << "nothing of a damaged file is trusted";
  const std::string said = Warnings();
  EXPECT_NE(said.find("damaged settings file"), std::string::npos) << said;
  EXPECT_NE(said.find("line 2"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(Read(), "symbols = on\nvolume = loud\n") << "kept until something changes";
  file.Save(HostSettings{});  // even the defaults replace a damaged file
  EXPECT_EQ(Read(), FormatSettings(HostSettings{}));
}

TEST_F(SettingsFileTest, AFileThatCannotBeSavedIsSaidOnce) {
  Write("");
  // A directory with something in it can be neither opened as a file nor replaced by one, so
  // saving fails whatever rights the test runs with.
  fs::create_directories(path().string() + ".new/blocker");  // the temporary name is taken
  SettingsFile file(path(), warnings_);
  file.Load();
  HostSettings s;
  s.hint = true;
  file.Save(s);
  // The second save carries a new change, so it is a real second attempt; the single newline
  // counted below shows that its failure stays quiet.
  s.volume = 50;
  file.Save(s);
  const std::string said = Warnings();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(Read(), "");
}

TEST_F(SettingsFileTest, SettingsThisVersionDoesNotKnowAreKeptAndSpoilNothing) {
  Write("colour = red\nsymbols = on\nspeech-rate = 3 words\n");
  SettingsFile file(path(), warnings_);
  HostSettings s = file.Load();
  EXPECT_TRUE(s.symbols);
  EXPECT_EQ(Warnings(), "");
  s.volume = 40;
  file.Save(s);
  const std::string saved = Read();
  EXPECT_NE(saved.find("volume = 40\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("colour = red\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("speech-rate = 3 words\n"), std::string::npos) << saved;
  // The kept lines must still be harmless when the rewritten file is read again.
  EXPECT_EQ(SettingsFile(path(), warnings_).Load(), s);
}

TEST_F(SettingsFileTest, ABinaryFileIsSaidInPrintableCharactersOnOneLine) {
  std::string junk;
  // Multiplying by 37 scatters the bytes over the whole range, control and high ones included. At
  // i = 194 the product 7178 leaves 10, a newline, which is swapped for 1 so that the junk stays
  // one line.
  for (int i = 0; i < 200; ++i) junk += static_cast<char>(i * 37 % 256 == '\n' ? 1 : i * 37 % 256);
  Write(junk);
  SettingsFile(path(), warnings_).Load();
  const std::string said = Warnings();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  // The closing newline is left out of the check. High bytes fail it whether char is signed or
  // not: they are either negative or above 0x7E.
  EXPECT_TRUE(std::all_of(said.begin(), said.end() - 1, [](char c) {
    return c >= 0x20 && c < 0x7F;
  })) << said;
  EXPECT_LT(said.size(), 260U) << said;
}

TEST_F(SettingsFileTest, AFifoIsRefusedWithoutWaitingAndALinkIsWrittenThrough) {
  fs::create_directories(path().parent_path());
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a Load
  // that waited would hang the test.
  ASSERT_EQ(::mkfifo(path().c_str(), 0600), 0);
  SettingsFile fifo(path(), warnings_);
  EXPECT_EQ(fifo.Load(), HostSettings{});
  EXPECT_NE(Warnings().find("is not a regular file"), std::string::npos) << Warnings();
  fs::remove(path());

  const fs::path real = dir_ / "dotfiles" / "toberick-settings";
  fs::create_directories(real.parent_path());
  std::ofstream(real) << "hint = on\n";
  fs::create_symlink(real, path());
  SettingsFile linked(path(), warnings_);
  HostSettings s = linked.Load();
  EXPECT_TRUE(s.hint);
  s.volume = 30;
  linked.Save(s);
  // Renaming a new file over the link would replace the link itself and leave the real file stale;
  // this check and the next rule out both.
  EXPECT_TRUE(fs::is_symlink(path()));
  EXPECT_EQ(SettingsFile(real, warnings_).Load(), s);
}

}  // namespace
}  // namespace tob::hosts
