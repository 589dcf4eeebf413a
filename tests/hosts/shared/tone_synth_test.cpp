// The speaker's tones as sound: right pitch, right length, no clicks at the edges.
#include "hosts/shared/tone_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound_analysis.h"

namespace tob::hosts {
namespace {

constexpr int kRate = 48000;

std::vector<float> RenderSeconds(ToneSynth& synth, double seconds) {
  std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
  // In buffers of 512, as the audio device asks for them.
  for (std::size_t i = 0; i < out.size(); i += 512) {
    int n = static_cast<int>(std::min<std::size_t>(512, out.size() - i));
    synth.Render(out.data() + i, n, static_cast<double>(i) / kRate);
  }
  return out;
}

TEST(ToneSynth, TonesHaveTheirPitchAndLength) {
  ToneSynth synth(kRate);
  synth.Add({0.10, 261.63, 0.4375, 0.0625});
  synth.Add({0.60, 2000.0, 0.8 / 18.2065, 1.4 / 18.2065});
  std::vector<float> pcm = RenderSeconds(synth, 1.0);
  auto tones = test::FindTones(pcm, kRate);
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_NEAR(tones[0].start, 0.10, 0.004);
  EXPECT_NEAR(tones[0].seconds, 0.4375, 0.004);
  EXPECT_NEAR(tones[0].hz, 261.63, 261.63 * 0.01);
  EXPECT_NEAR(tones[1].start, 0.60, 0.004);
  EXPECT_NEAR(tones[1].seconds, 0.8 / 18.2065, 0.004);
  EXPECT_NEAR(tones[1].hz, 2000.0, 20.0);
}

TEST(ToneSynth, EdgesRampInsteadOfJumping) {
  ToneSynth synth(kRate);
  synth.Add({0.0, 440.0, 0.05, 0.0});
  std::vector<float> pcm = RenderSeconds(synth, 0.1);
  float biggest_step = 0;
  for (std::size_t i = 1; i < 48; ++i)
    biggest_step = std::max(biggest_step, std::fabs(pcm[i] - pcm[i - 1]));
  EXPECT_LT(biggest_step, 0.05f);  // a hard start would jump by the full level at once
  float peak = 0;
  for (float v : pcm) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.1f);
  EXPECT_LT(peak, 0.35f);  // a comfortable level, with head-room
}

TEST(ToneSynth, RestsAndInaudibleTonesAreSilent) {
  ToneSynth synth(kRate);
  synth.Add({0.0, 0.0, 0.1, 0.0});
  synth.Add({0.1, 32000.0, 0.1, 0.0});
  for (float v : RenderSeconds(synth, 0.25)) ASSERT_EQ(v, 0.0f);
}

TEST(ToneSynth, ALateToneMovesPastWhatIsPlayedKeepingItsLengthAndItsFollowers) {
  ToneSynth synth(kRate);
  std::vector<float> pcm(static_cast<std::size_t>(0.3 * kRate));
  synth.Render(pcm.data(), kRate / 10, 0.0);  // 0.0 .. 0.1 played in silence
  EXPECT_TRUE(synth.Quiet());
  synth.Add({0.05, 1000.0, 0.02, 0.0});  // meant for 0.05, which is past
  synth.Add({0.07, 2000.0, 0.02, 0.0});  // meant to follow it at once
  synth.Add({0.25, 1500.0, 0.01, 0.0});  // still ahead: keeps its time
  EXPECT_FALSE(synth.Quiet());
  synth.Render(pcm.data() + kRate / 10, static_cast<int>(pcm.size()) - kRate / 10, 0.1);
  auto tones = test::FindTones(pcm, kRate);
  ASSERT_EQ(tones.size(), 2u);  // the first two run together
  EXPECT_NEAR(tones[0].start, 0.10, 0.001);
  EXPECT_NEAR(tones[0].seconds, 0.04, 0.004);
  EXPECT_NEAR(tones[1].start, 0.25, 0.001);
}

TEST(ToneSynth, ToneInAStretchTheDeviceSkippedStillSoundsWhole) {
  ToneSynth synth(kRate);
  synth.Add({0.02, 2000.0, 0.02, 0.0});  // meant for a stretch the device will skip
  synth.Add({0.30, 1500.0, 0.01, 0.0});  // after the skip: keeps its time
  std::vector<float> pcm(static_cast<std::size_t>(0.31 * kRate));
  const int first = kRate / 100;
  synth.Render(pcm.data(), first, 0.0);  // 0.00 .. 0.01, silence
  // The device was late and its clock caught up: the next buffer starts at 0.10.
  synth.Render(pcm.data() + first, static_cast<int>(pcm.size()) - first, 0.10);
  auto tones = test::FindTones(pcm, kRate);
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_NEAR(tones[0].hz, 2000.0, 20.0);
  EXPECT_NEAR(tones[0].start, 0.01, 0.001);  // at once, in the samples after the jump
  EXPECT_NEAR(tones[0].seconds, 0.02, 0.004);
  EXPECT_NEAR(tones[1].hz, 1500.0, 15.0);
  EXPECT_NEAR(tones[1].start, 0.01 + (0.30 - 0.10), 0.001);
}

TEST(ToneSynth, AStopEndsTheSoundAndForgetsWhatWasQueued) {
  ToneSynth synth(kRate);
  synth.Add({0.0, 1000.0, 0.1, 0.0});
  synth.Add({0.1, 1000.0, 0.1, 0.0});
  synth.Add({0.05, 0.0, 0.0, 0.0});
  std::vector<float> pcm = RenderSeconds(synth, 0.3);
  auto tones = test::FindTones(pcm, kRate);
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_NEAR(tones[0].seconds, 0.05, 0.004);
  EXPECT_TRUE(synth.Quiet());
}

}  // namespace
}  // namespace tob::hosts
