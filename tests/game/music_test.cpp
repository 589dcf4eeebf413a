/*
 * Checks the game's music through the trace lines the headless machine records and the state the
 * calls leave behind. Each test builds its own rig, so nothing carries over between them. Phrases
 * reach the ticks only through a music file written to the rig's folder and read first; without
 * that step the ticks make up tunes.
 */
#include "game/music.h"

#include <gtest/gtest.h>

#include "game/start_up.h"
#include "game_rig.h"

namespace tob::game {
namespace {

using testing::GameRig;
using testing::WriteFile;

// The note number equals the phrase's place in the file, so a traced line shows which phrase was
// played.
std::string MscWithPhrases(int count) {
  std::string text = "\"Our tunes\"\r\n";
  for (int i = 1; i <= count; ++i) text += "\"MB T200 L16 N" + std::to_string(i) + "\"\r\n";
  return text;
}

TEST(PlayTune, PlaysTheFixedTuneOnlyWithSoundAndAKnownNumber) {
  GameRig rig;
  // Sound level 0 silences tune 5; at level 2, numbers 7 and 1 name no tune.
  PlayTune(*rig.game, 0, 5);
  PlayTune(*rig.game, 2, 7);
  PlayTune(*rig.game, 2, 1);
  EXPECT_EQ(rig.CountTrace("music "), 0);
  PlayTune(*rig.game, 2, 5);
  EXPECT_TRUE(rig.hm.TraceContains("music \"MB ML T180 L32 o1 CDEFGAB o2 CDEFGAB\""));
}

TEST(ReadMusicFile, UsesUpToTwentyPhrasesAndReportsOnlyAMissingOrDamagedFile) {
  struct Case {
    const char* what;
    int phrases;  // -1: no file; -2: a title alone
    int lines;
    bool message;
  };
  // Twenty-one phrases leave none in use, yet without the message that a missing file or a lone
  // title brings.
  for (const Case& c :
       {Case{"three", 3, 3, false}, Case{"twenty", 20, 20, false}, Case{"twenty-one", 21, 0, false},
        Case{"missing", -1, 0, true}, Case{"title only", -2, 0, true}}) {
    SCOPED_TRACE(c.what);
    GameRig rig;
    if (c.phrases >= 0) WriteFile(rig.folder / "TOBERICK.MSC", MscWithPhrases(c.phrases));
    if (c.phrases == -2) WriteFile(rig.folder / "TOBERICK.MSC", "\"Our tunes\"\r\n");
    ReadMusicFile(*rig.game);
    EXPECT_EQ(rig.state().MscLines, c.lines);
    EXPECT_EQ(rig.state().FileError, 0);
    EXPECT_EQ(rig.game->util.shared.Message,
              c.message ? "< TOBERICK.MSC not found or corrupt! >" : "");
  }
}

TEST(MusicTick, PlaysThePhrasesInTurnAndStaysQuietWithoutSound) {
  GameRig rig;
  WriteFile(rig.folder / "TOBERICK.MSC", MscWithPhrases(3));
  ReadMusicFile(*rig.game);
  for (int n = 0; n < 4; ++n) MusicTick(*rig.game);
  std::vector<std::string> played;
  for (const std::string& line : rig.hm.trace_lines) {
    if (line.starts_with("music ")) played.push_back(line);
  }
  EXPECT_EQ(played,
            (std::vector<std::string>{"music \"MB T200 L16 N1\"", "music \"MB T200 L16 N2\"",
                                      "music \"MB T200 L16 N3\"", "music \"MB T200 L16 N1\""}));
  rig.state().SoundLevel = 0;
  MusicTick(*rig.game);
  // Four ticks over three phrases play 1, 2, 3, 1, leaving the index at 2; the silent tick must
  // not move it.
  EXPECT_EQ(rig.state().MscIndex, 2);
  EXPECT_EQ(rig.CountTrace("music "), 4);
}

TEST(MusicTick, WithoutPhrasesPlaysRandomTunesAndThePrefixOnlyOnce) {
  GameRig rig;
  MusicTick(*rig.game);
  MusicTick(*rig.game);
  std::vector<std::string> played;
  for (const std::string& line : rig.hm.trace_lines) {
    if (line.starts_with("music ")) played.push_back(line);
  }
  ASSERT_EQ(played.size(), 2u);
  EXPECT_TRUE(played[0].starts_with("music \"MBT200 MN L32N0T255")) << played[0];
  // The second tune starts at the space after the prefix, which the first tick used up and
  // emptied.
  EXPECT_TRUE(played[1].starts_with("music \" MN L32N0T255")) << played[1];
  EXPECT_EQ(rig.state().MusicPrefix, "");
  EXPECT_EQ(rig.state().MusicTempo, 255);
}

}  // namespace
}  // namespace tob::game
