#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hosts/headless/headless_host.h"

namespace tob {
namespace {

constexpr double kTick = 1.0 / kTicksPerSecond;

class SpeakerTest : public ::testing::Test {
 protected:
  double Now() { return hm.host.Now(); }
  // The first tick at or after t: where a wait for t ends on the virtual clock.
  static double TickAfter(double t) { return std::ceil(t * kTicksPerSecond - 1e-9) * kTick; }

  headless::HeadlessMachine hm;
  Speaker& speaker = hm.machine.speaker();
};

TEST_F(SpeakerTest, ForegroundHoldsTheProgramUntilTheItemHasSounded) {
  speaker.Play("T120 L4 C");
  EXPECT_NEAR(Now(), TickAfter(0.5), 1e-9);
  // The next tone follows the note without a gap, although the program noticed its end late.
  speaker.Sound(440, 18.2);
  EXPECT_NEAR(hm.host.tones().back().start, 0.5, 1e-9);
  EXPECT_NEAR(Now(), TickAfter(0.5 + 18.2 * kTick), 1e-9);
  // Once the speaker has been quiet for a while, a tone starts when it is issued.
  hm.Pass(1);
  speaker.Sound(440, 1);
  EXPECT_NEAR(hm.host.tones().back().start, TickAfter(0.5 + 18.2 * kTick) + TickAfter(1), 1e-9);
  EXPECT_EQ(speaker.Pending(), 0);
}

TEST_F(SpeakerTest, BackgroundQueuesAndLetsTheProgramRunOn) {
  speaker.Play("MB T120 L4 CDEF");
  EXPECT_EQ(Now(), 0);
  EXPECT_TRUE(speaker.background());
  EXPECT_DOUBLE_EQ(speaker.QueueEnd(), 2.0);
  EXPECT_EQ(speaker.Pending(), 3);  // C is already sounding
  // The mode stays for later strings and tones, until a string switches it.
  speaker.Sound(1000, 9.1);
  EXPECT_EQ(Now(), 0);
  speaker.Play("MF");
  speaker.Sound(1000, 1);  // waits behind everything queued
  EXPECT_NEAR(Now(), TickAfter(2.0 + 10.1 * kTick), 1e-9);
}

TEST_F(SpeakerTest, EachNoteIsPlayedInTheModeWhereItStands) {
  speaker.Play("T120 L4 MF C MB D E");
  EXPECT_NEAR(Now(), TickAfter(0.5), 1e-9);  // held for C only
  EXPECT_TRUE(speaker.background());
  EXPECT_EQ(speaker.Pending(), 1);
  speaker.Play("MB C MF D");
  EXPECT_FALSE(speaker.background());
  EXPECT_NEAR(Now(), TickAfter(2.5), 1e-9);  // D waits behind everything queued
}

TEST_F(SpeakerTest, AFullBackgroundBufferWaitsForRoom) {
  std::string tune = "MB T120 L4";
  for (int i = 0; i < 40; ++i) tune += " C";
  speaker.Play(tune);
  // 32 notes may wait besides the one sounding; note 34 waits for note 2 to start (at 0.5 s),
  // so note 40 is queued once note 8 starts, at 3.5 s.
  EXPECT_NEAR(Now(), TickAfter(3.5), 1e-9);
  EXPECT_EQ(speaker.Pending(), 32);
  EXPECT_DOUBLE_EQ(speaker.QueueEnd(), 20.0);
}

TEST_F(SpeakerTest, TonesAndNotesShareOneQueueInIssueOrder) {
  speaker.Play("MB T120 L4 C");
  speaker.Sound(32000, 18.2065);  // a rest
  speaker.Play("D");
  const auto& tones = hm.host.tones();
  ASSERT_EQ(tones.size(), 3u);
  EXPECT_DOUBLE_EQ(tones[0].start, 0);
  EXPECT_NEAR(tones[1].start, 0.5, 1e-9);
  EXPECT_EQ(tones[1].hz, 0);  // 32000 Hz and above is silent
  EXPECT_NEAR(tones[2].start, 0.5 + 18.2065 * kTick, 1e-9);
  EXPECT_NEAR(tones[2].hz, 587.33, 0.01);
}

TEST_F(SpeakerTest, ZeroTicksStopsTheToneAndEmptiesTheQueue) {
  speaker.Play("MB T120 L4 CDEFGAB");
  hm.Pass(0.3);
  speaker.Sound(440, 0);
  EXPECT_EQ(speaker.Pending(), 0);
  EXPECT_DOUBLE_EQ(speaker.QueueEnd(), Now());
  speaker.Play("C");
  EXPECT_DOUBLE_EQ(hm.host.tones().back().start, Now());
}

TEST_F(SpeakerTest, UnusableTonesAreIgnoredAndHugeOnesBounded) {
  speaker.Sound(440, -1);
  speaker.Sound(NAN, 5);
  speaker.Sound(440, INFINITY);
  EXPECT_TRUE(hm.host.tones().empty());
  speaker.Play("MB");
  speaker.Sound(440, 1e12);
  EXPECT_LE(speaker.QueueEnd(), 65535 * kTick + 1e-6);
}

TEST_F(SpeakerTest, ShortForegroundTonesKeepTheirTotalLength) {
  // An alert of ten tones of fractions of a tick lasts its 8 ticks, not ten whole ticks.
  const double warble[][2] = {{2700, 0.1},  {32000, 0.3}, {2000, 1.2},  {32000, 0.7}, {2500, 1.2},
                              {32000, 0.7}, {2000, 1.2},  {32000, 0.7}, {2500, 1.2},  {32000, 0.7}};
  for (const auto& tone : warble) speaker.Sound(tone[0], tone[1]);
  EXPECT_NEAR(Now(), TickAfter(8 * kTick), 1e-9);
}

TEST_F(SpeakerTest, EveryToneAndStringIsTraced) {
  speaker.Play("MB T120 L4 O3 C");
  speaker.Sound(32000, 1.4);
  speaker.Sound(2000, 0.8);
  EXPECT_TRUE(hm.TraceContains("music \"MB T120 L4 O3 C\""));
  EXPECT_TRUE(hm.TraceContains("tone 0.0000 261.63 9.10"));
  EXPECT_TRUE(hm.TraceContains("tone 0.5000 32000.00 1.40"));
  EXPECT_TRUE(hm.TraceContains(" 2000.00 0.80"));
}

TEST(SilentSpeaker, KeepsTheSameTimingWithoutAnyoneListening) {
  double now = 0;
  int idles = 0;
  Speaker speaker([&now] { return now; },
                  [&] {
                    ++idles;
                    now += kTick;
                  });
  speaker.Play("T120 L8 CDE");
  EXPECT_NEAR(now, std::ceil(0.75 * kTicksPerSecond) * kTick, 1e-9);
  EXPECT_EQ(idles, int(std::ceil(0.75 * kTicksPerSecond)));
}

TEST(SilentSpeaker, AStringsNotesFollowEachOtherHoweverSlowlyTheProgramRuns) {
  double now = 0;
  std::vector<double> starts;
  // A program that gets to run only every 0.2 s.
  Speaker speaker([&now] { return now; }, [&now] { now += 0.2; });
  speaker.SetListener([&starts](const ToneEvent& tone) { starts.push_back(tone.start); });
  speaker.Play("T120 L8 CDE");
  EXPECT_EQ(starts, (std::vector<double>{0, 0.25, 0.5}));
  EXPECT_NEAR(now, 0.8, 1e-9);
}

}  // namespace
}  // namespace tob
