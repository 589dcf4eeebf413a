/*
 * Checks the beeps, the alert, the click and the random tunes through what they leave in the
 * machine's trace. Short sounds are compared tone by tone with TakeTones, which also empties the
 * list, so each check sees only the sounds since the last one. Tunes are compared as music text:
 * RandomTune appends to the caller's string, and ParseMelody splits the result into notes whose
 * pitch and length can be tested. Utility keeps the last note in Prev, which links one tune to the
 * next.
 */
#include <gtest/gtest.h>

#include <regex>

#include "modules/utility_fixture.h"

namespace tob::modules {
namespace {

using Tones = std::vector<TracedTone>;

// A tone of 32000 Hz lies above hearing and serves as the pause. The first argument is the sound
// level and the second the count; a zero in either gives no tones.
TEST(BeepTimes, OneBeepAndPausePerCount) {
  UtilityFixture f;
  f.util.BeepTimes(2, 1);
  EXPECT_EQ(f.TakeTones(), (Tones{{2000, 0.8}, {32000, 1.4}}));
  f.util.BeepTimes(2, 2);
  EXPECT_EQ(f.TakeTones(), (Tones{{2000, 0.8}, {32000, 1.4}, {2000, 0.8}, {32000, 1.4}}));
  f.util.BeepTimes(2, 0);
  f.util.BeepTimes(0, 3);
  EXPECT_TRUE(f.TakeTones().empty());
}

// Five sounds with a pause after each: 2700 Hz once, then 2000 and 2500 Hz alternating twice.
TEST(Warble, TheFiveToneAlert) {
  UtilityFixture f;
  f.util.Warble(2);
  const Tones expected = {{2700, 0.1},  {32000, 0.3}, {2000, 1.2},  {32000, 0.7}, {2500, 1.2},
                          {32000, 0.7}, {2000, 1.2},  {32000, 0.7}, {2500, 1.2},  {32000, 0.7}};
  EXPECT_EQ(f.TakeTones(), expected);
  f.util.Warble(0);
  EXPECT_TRUE(f.TakeTones().empty());
}

// The sign is dropped and the result limited to 55. The two tones follow from it as 50 + pitch and
// 37 + 50 * pitch, so 3 gives 53 and 187. For -32768 the magnitude does not fit in 16 bits, yet it
// must still end at 55.
TEST(ToneClick, ClampsThePitchInTheCallersVariable) {
  struct Case {
    int16_t pitch, clamped;
    double low, high;
  };
  const Case cases[] = {
      {-3, 3, 53, 187},  {80, 55, 105, 2787},     {1, 1, 51, 87},
      {15, 15, 65, 787}, {-32768, 55, 105, 2787},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    UtilityFixture f;
    int16_t pitch = c.pitch;
    f.util.ToneClick(2, pitch);
    EXPECT_EQ(pitch, c.clamped);
    EXPECT_EQ(f.TakeTones(), (Tones{{c.low, 0.3}, {c.high, 1.5}}));
  }
}

// A silent call returns before the limiting, so -3 is not turned into 3.
TEST(ToneClick, SilentLeavesThePitchAlone) {
  UtilityFixture f;
  int16_t pitch = -3;
  f.util.ToneClick(0, pitch);
  EXPECT_EQ(pitch, -3);
  EXPECT_TRUE(f.TakeTones().empty());
}

// The melody part of a tune text: (grace, note, length) per note.
struct Note {
  int number;
  int length;
  bool grace;
};

// Expects only the part behind the tempo. The header holds "L32N0", which would match the pattern
// too and be taken for a grace note. Length 32 marks a grace note because the ordinary ones have
// lengths 1 to 16.
std::vector<Note> ParseMelody(const std::string& melody) {
  std::vector<Note> notes;
  static const std::regex kItem("L(\\d+)N(\\d+)");
  for (auto it = std::sregex_iterator(melody.begin(), melody.end(), kItem);
       it != std::sregex_iterator(); ++it) {
    const int length = std::stoi((*it)[1]);
    notes.push_back({std::stoi((*it)[2]), length, length == 32});
  }
  return notes;
}

// Searches from the newest trace line back, so the result is the last tune played, or "" if there
// was none.
std::string PlayedMusic(const UtilityFixture& f) {
  for (auto it = f.hm.trace_lines.rbegin(); it != f.hm.trace_lines.rend(); ++it)
    if (it->rfind("music ", 0) == 0) return *it;
  return "";
}

// The limits are 32 and 255, and the limited value appears both in the caller's variable and in
// the tune text.
TEST(RandomTune, TempoIsLimitedAndWrittenBack) {
  struct Case {
    int16_t tempo, limited;
  };
  for (const Case& c : {Case{300, 255}, Case{10, 32}, Case{120, 120}}) {
    UtilityFixture f;
    std::string text = "MB";
    int16_t tempo = c.tempo;
    f.util.RandomTune(2, 3, text, tempo);
    EXPECT_EQ(tempo, c.limited);
    EXPECT_EQ(text.rfind("MB MN L32N0T" + std::to_string(c.limited), 0), 0u) << text;
  }
}

// An empty string means the tune is played but not handed back, so only the trace shows it. With a
// given text the new part is appended and the whole string is played.
TEST(RandomTune, EmptyTextStaysEmptyAndAGivenTextGrows) {
  UtilityFixture f;
  std::string text;
  int16_t tempo = 300;
  f.util.RandomTune(2, 4, text, tempo);
  EXPECT_EQ(text, "");
  EXPECT_NE(PlayedMusic(f).find("\" MN L32N0T255L"), std::string::npos) << PlayedMusic(f);

  text = "MBT200";
  f.util.RandomTune(2, 4, text, tempo);
  EXPECT_EQ(text.rfind("MBT200 MN L32N0T255L", 0), 0u) << text;
  EXPECT_NE(PlayedMusic(f).find(text), std::string::npos);
}

TEST(RandomTune, SilentChangesNothing) {
  UtilityFixture f;
  std::string text = "MBT200";
  int16_t tempo = 300;
  f.util.RandomTune(0, 8, text, tempo);
  EXPECT_EQ(text, "MBT200");
  EXPECT_EQ(tempo, 300);
  EXPECT_EQ(PlayedMusic(f), "");
  EXPECT_EQ(f.util.Prev, 0);
}

// Here only level 0 silences a tune, while the other sounds need a level above 0.
TEST(RandomTune, ANegativeLevelStillPlays) {
  UtilityFixture f;
  std::string text = "MBT200";
  int16_t tempo = 300;
  f.util.RandomTune(-1, 8, text, tempo);
  EXPECT_EQ(tempo, 255);
  EXPECT_EQ(text.rfind("MBT200 MN L32N0T255L", 0), 0u) << text;
  EXPECT_NE(PlayedMusic(f).find(text), std::string::npos);
  // The beeps, the alert and the click stay silent under the same level.
  f.TakeTones();
  f.util.BeepTimes(-1, 1);
  f.util.Warble(-1);
  int16_t pitch = 3;
  f.util.ToneClick(-1, pitch);
  EXPECT_TRUE(f.TakeTones().empty());
}

TEST(RandomTune, MelodiesKeepTheirShapeOverManySeeds) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    UtilityFixture f;
    f.machine().random().Seed(seed);
    // The four tunes share one fixture, so Prev is 0 only for the first; each later tune starts
    // from the closing note of the one before.
    for (int16_t wanted : {1, 2, 5, 12}) {
      // Must be read before the call, which replaces Prev with the new closing note.
      const int16_t prev_before = f.util.Prev;
      std::string text = "MB";
      int16_t tempo = 200;
      f.util.RandomTune(2, wanted, text, tempo);
      const std::vector<Note> items = ParseMelody(text.substr(text.find("T200") + 4));
      std::vector<Note> notes;
      for (std::size_t k = 0; k < items.size(); ++k) {
        if (items[k].grace) {
          ASSERT_LT(k + 1, items.size());
          EXPECT_FALSE(items[k + 1].grace);
          // A grace note sits an octave, 12 semitones, below the note it leads into. That turns
          // the note range 23..55 into 11..43 for grace notes.
          EXPECT_EQ(items[k].number, items[k + 1].number - 12);
          EXPECT_GE(items[k].number, 11);
          EXPECT_LE(items[k].number, 43);
        } else {
          notes.push_back(items[k]);
          EXPECT_GE(items[k].number, 23);
          EXPECT_LE(items[k].number, 55);
          EXPECT_GE(items[k].length, 1);
          EXPECT_LE(items[k].length, 16);
        }
      }
      // A lower bound only, since the ending may add notes beyond the number asked for.
      ASSERT_GE(notes.size(), static_cast<std::size_t>(wanted));
      // The first note of a run is pulled up from 0 to 24..28.
      if (prev_before == 0) {
        EXPECT_GE(notes[0].number, 24);
        EXPECT_LE(notes[0].number, 28);
      }
      // The tune ends held as a whole note that does not rise.
      EXPECT_EQ(notes.back().length, 1);
      // When a tune has a single note, the one before it is the last note of the previous tune.
      const int before_last = notes.size() >= 2 ? notes[notes.size() - 2].number : prev_before;
      EXPECT_LE(notes.back().number, before_last);
      EXPECT_EQ(f.util.Prev, notes.back().number);
    }
  }
}

// A grace note is an extra item ahead of its note. The items run 1, 2, grace, 3, 4, 5, grace, 6,
// which puts the graces at indexes 2 and 6. Nine notes and these two make at least 11 items.
TEST(RandomTune, GraceNotesFallOnEveryThirdPosition) {
  UtilityFixture f;
  f.machine().random().Seed(7);
  f.util.Prev = 40;  // a start in the middle: no pull from 0
  std::string text = "MB";
  int16_t tempo = 200;
  f.util.RandomTune(2, 9, text, tempo);
  const auto items = ParseMelody(text.substr(text.find("T200") + 4));
  // Positions 3 and 6 always come before the ending, which may repeat positions 8 and 9.
  ASSERT_GE(items.size(), 11u);
  EXPECT_FALSE(items[0].grace);
  EXPECT_FALSE(items[1].grace);
  EXPECT_TRUE(items[2].grace);
  EXPECT_FALSE(items[3].grace);
  EXPECT_FALSE(items[4].grace);
  EXPECT_FALSE(items[5].grace);
  EXPECT_TRUE(items[6].grace);
}

}  // namespace
}  // namespace tob::modules
