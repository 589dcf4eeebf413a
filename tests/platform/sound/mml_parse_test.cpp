/*
 * Checks ParseMml, which turns a music string into a list of items and keeps its settings in an
 * MmlState that it updates in place. The tables of short strings go through Tones, which drops the
 * mode items, and the tests compare frequency, sounding part and total length. The mode, state and
 * malformed-input tests call ParseMml directly, since they also need the state it leaves behind or
 * the full item list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/sound/mml.h"

namespace tob {
namespace {

// Takes the state by value, so a caller's settings go in but changes made by the text do not come
// back out.
std::vector<MmlItem> Tones(std::string_view text, MmlState state = {}) {
  std::vector<MmlItem> items;
  ParseMml(text, state, items);
  std::vector<MmlItem> tones;
  for (const MmlItem& item : items) {
    if (item.kind == MmlItem::kTone) tones.push_back(item);
  }
  return tones;
}

// Articulation only moves the border between the two parts; tempo, length and dots determine their
// sum.
double Total(const MmlItem& item) { return item.sound_seconds + item.silent_seconds; }

TEST(MmlPitch, NotesAndNoteNumbersSoundAtTheirFrequency) {
  struct Case {
    const char* text;
    double hz;
  };
  // Note numbers count semitones from N1, the C of octave 0, so the C of octave 3 is 3 * 12 + 1 =
  // 37 and the A above it 46. A sharp may leave its octave: O3B+ is the C of octave 4.
  for (Case c : {Case{"O3C", 261.63},
                 {"o3 c", 261.63},
                 {"O3A", 440.0},
                 {"O4A", 880.0},
                 {"O3C#", 277.18},
                 {"O3C+", 277.18},
                 {"O3D-", 277.18},
                 {"O2B", 246.94},
                 {"O3B+", 523.25},
                 {"N37", 261.63},
                 {"N46", 440.0},
                 {"N1", 32.70},
                 {"N84", 3951.07},
                 {"C", 523.25} /* default octave 4 */}) {
    const auto tones = Tones(c.text);
    ASSERT_EQ(tones.size(), 1u) << c.text;
    EXPECT_NEAR(tones[0].hz, c.hz, 0.01) << c.text;
  }
}

TEST(MmlPitch, OctaveStepsStayWithinZeroToSix) {
  // Surplus steps are not remembered: from O5 the first step up gives 6, the second stays at 6,
  // and one step down then gives 5.
  const auto tones = Tones("O6 > C O0 < C O5 > C > C < C");
  ASSERT_EQ(tones.size(), 5u);
  EXPECT_NEAR(tones[0].hz, 2093.00, 0.01);  // still octave 6
  EXPECT_NEAR(tones[1].hz, 32.70, 0.01);    // still octave 0
  EXPECT_NEAR(tones[2].hz, 2093.00, 0.01);
  EXPECT_NEAR(tones[3].hz, 2093.00, 0.01);
  EXPECT_NEAR(tones[4].hz, 1046.50, 0.01);
}

TEST(MmlDuration, LengthTempoAndDots) {
  struct Case {
    const char* text;
    std::vector<double> seconds;
  };
  // A note lasts 240 / (tempo * length) seconds: 240 / (120 * 4) = 0.5 for the default quarter.
  // Each dot multiplies by 1.5, so two give 0.5 * 2.25 = 1.125, not the 0.875 of written music.
  for (const Case& c : std::vector<Case>{
           {"C", {0.5}},  // a quarter at 120
           {"L8 C C", {0.25, 0.25}},
           {"L4 C16 C", {0.125, 0.5}},  // a note's own length is for that note only
           {"L1 C", {2.0}},
           {"C.", {0.75}},
           {"C..", {1.125}},
           {"C8.", {0.375}},
           {"T60 C", {1.0}},
           {"T255 L64 C", {240.0 / (255 * 64)}},
           {"T20 C", {0.5}},            // tempo out of range: ignored
           {"L65 C L0 C", {0.5, 0.5}},  // length out of range: ignored
           {"P4 P2. N0", {0.5, 1.5, 0.5}},
           {"L16 N40.", {0.1875}},
       }) {
    const auto tones = Tones(c.text);
    ASSERT_EQ(tones.size(), c.seconds.size()) << c.text;
    for (std::size_t i = 0; i < tones.size(); ++i)
      EXPECT_NEAR(Total(tones[i]), c.seconds[i], 1e-9) << c.text;
  }
}

TEST(MmlArticulation, SplitsANoteIntoSoundAndSilence) {
  struct Case {
    const char* text;
    double sounding;
  };
  // Normal, which is also the default, sounds for 7/8 of the note, legato for all of it and
  // staccato for 3/4.
  for (Case c : {Case{"C", 0.4375}, {"MN C", 0.4375}, {"ML C", 0.5}, {"MS C", 0.375}}) {
    const auto tones = Tones(c.text);
    ASSERT_EQ(tones.size(), 1u) << c.text;
    EXPECT_DOUBLE_EQ(tones[0].sound_seconds, c.sounding) << c.text;
    EXPECT_DOUBLE_EQ(Total(tones[0]), 0.5) << c.text;
  }
  // A rest is silence for its whole length, whatever the articulation.
  for (const char* text : {"MS P4", "MN N0"}) {
    const auto tones = Tones(text);
    ASSERT_EQ(tones.size(), 1u) << text;
    EXPECT_EQ(tones[0].hz, 0.0) << text;
    EXPECT_DOUBLE_EQ(Total(tones[0]), 0.5) << text;
  }
}

TEST(MmlModes, ForegroundAndBackgroundAreItemsAndState) {
  MmlState state;
  std::vector<MmlItem> items;
  ParseMml("MB C MF D mb", state, items);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].kind, MmlItem::kModeBackground);
  EXPECT_EQ(items[1].kind, MmlItem::kTone);
  EXPECT_EQ(items[2].kind, MmlItem::kModeForeground);
  EXPECT_EQ(items[4].kind, MmlItem::kModeBackground);
  EXPECT_TRUE(state.background);
}

TEST(MmlState, CarriesFromOneStringToTheNext) {
  MmlState state;
  std::vector<MmlItem> items;
  ParseMml("O2 L8 T60 MS MB", state, items);
  EXPECT_EQ(state.octave, 2);
  EXPECT_EQ(state.length, 8);
  EXPECT_EQ(state.tempo, 60);
  EXPECT_EQ(state.articulation, MmlState::kStaccato);
  // At T60 L8 a note lasts 240 / (60 * 8) = 0.5 s, of which staccato sounds 0.375.
  const auto tones = Tones("C", state);
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_NEAR(tones[0].hz, 130.81, 0.01);
  EXPECT_DOUBLE_EQ(tones[0].sound_seconds, 0.375);
  EXPECT_DOUBLE_EQ(Total(tones[0]), 0.5);
}

TEST(MmlMalformed, BadPartsAreSkippedAndTheRestPlays) {
  MmlState state;
  std::vector<MmlItem> items;
  ParseMml("X C Q9 O9 D L0 E T999 N99 F A99 ; = MZ G", state, items);
  ASSERT_EQ(items.size(), 5u);              // C D E F G; A99 is dropped whole
  EXPECT_NEAR(items[1].hz, 587.33, 0.01);   // O9 ignored: still octave 4
  EXPECT_NEAR(Total(items[2]), 0.5, 1e-9);  // L0 ignored
  EXPECT_NEAR(items[4].hz, 783.99, 0.01);
  EXPECT_EQ(state.octave, 4);
  EXPECT_EQ(state.tempo, 120);
}

TEST(MmlMalformed, HostileTextNeverCrashesOrPlaysNonsense) {
  const std::string many_digits(10000, '9');
  // 1.5 to the power of 5000 is beyond the range of a double, so multiplying once per dot without
  // a bound would give infinity.
  const std::string many_dots = "C" + std::string(5000, '.');
  for (const std::string& text :
       {std::string(), std::string("N"), std::string("O"), std::string("MMMM"), std::string("T"),
        "C" + many_digits, many_digits, many_dots, std::string("\xff\x00\x80", 3),
        std::string("#+-.<>")}) {
    MmlState state;
    std::vector<MmlItem> items;
    ParseMml(text, state, items);
    for (const MmlItem& item : items) {
      EXPECT_TRUE(std::isfinite(item.sound_seconds) && std::isfinite(item.silent_seconds));
      EXPECT_GE(item.hz, 0);
    }
    EXPECT_GE(state.octave, 0);
    EXPECT_LE(state.octave, 6);
  }
}

}  // namespace
}  // namespace tob
