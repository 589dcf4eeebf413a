// The window backend's sound, recorded through SDL's disk audio driver and measured: a known
// music string must come out with the right notes at the right times.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/machine.h"
#include "platform/present/sound_analysis.h"
#include "platform/sdl/sdl_host.h"

namespace tob {
namespace {

std::vector<float> ReadFloats(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> pcm(bytes.size() / sizeof(float));
  std::memcpy(pcm.data(), bytes.data(), pcm.size() * sizeof(float));
  return pcm;
}

// Runs play on a machine of the window backend with the disk audio driver and returns the
// recording; empty when SDL cannot run here.
std::vector<float> Record(const std::function<void(Machine&, Host&)>& play,
                          std::string& skip_reason) {
  auto raw = std::filesystem::temp_directory_path() /
             ("toberick-sound-" + std::to_string(getpid()) + ".raw");
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  {
    std::unique_ptr<Host> host = CreateSdlHost(SdlOptions{}, skip_reason);
    if (!host) return {};
    MachineOptions options;
    options.start_time_of_day = 36000;
    Machine machine(*host, options);
    play(machine, *host);
  }
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  std::vector<float> pcm = ReadFloats(raw);
  std::filesystem::remove(raw);
  return pcm;
}

// Plays three eighth notes at tempo 120 through the window backend with the disk audio driver
// and returns the tones found in the recording; empty when SDL cannot run here.
std::vector<test::FoundTone> RecordThreeNotes(std::string& skip_reason) {
  return test::FindTones(Record(
                             [](Machine& machine, Host& host) {
                               // Let the audio device settle, then play; foreground play holds
                               // us until the notes have sounded, each 7/8 of 0.25 s.
                               const double t0 = host.Now();
                               while (host.Now() - t0 < 0.2) machine.Idle();
                               machine.speaker().Play("MF T120 O3 L8 C E G");
                               const double t1 = host.Now();
                               while (host.Now() - t1 < 0.3) machine.Idle();
                             },
                             skip_reason),
                         48000);
}

bool TimedRight(const std::vector<test::FoundTone>& tones) {
  if (tones.size() != 3) return false;
  for (const auto& t : tones) {
    if (std::fabs(t.seconds - 0.21875) > 0.012) return false;
  }
  return std::fabs(tones[1].start - tones[0].start - 0.25) < 0.012 &&
         std::fabs(tones[2].start - tones[1].start - 0.25) < 0.012;
}

TEST(RecordedSound, MusicStringSoundsWithItsNotesAndLengths) {
  std::string skip_reason;
  std::vector<test::FoundTone> tones = RecordThreeNotes(skip_reason);
  if (tones.empty() && !skip_reason.empty()) GTEST_SKIP() << "no SDL here: " << skip_reason;
  // The disk driver paces itself by the wall clock, so a busy machine can stretch a recording;
  // record again before calling the timing wrong.
  for (int attempt = 1; attempt < 3 && !TimedRight(tones); ++attempt)
    tones = RecordThreeNotes(skip_reason);
  ASSERT_EQ(tones.size(), 3u);
  const double want_hz[] = {261.63, 329.63, 392.00};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(tones[i].hz, want_hz[i], want_hz[i] * 0.01) << "note " << i;
    EXPECT_NEAR(tones[i].seconds, 0.21875, 0.012) << "note " << i;
  }
  // Notes follow each other every quarter second.
  EXPECT_NEAR(tones[1].start - tones[0].start, 0.25, 0.012);
  EXPECT_NEAR(tones[2].start - tones[1].start, 0.25, 0.012);
}

// The tones of a recording of high, short tones, each told from the next by its pitch: a run of
// zero crossings at one spacing is one tone. Returns the length of each, from its first crossing
// to one half period past its last (so a tone's fade counts in).
std::vector<double> PitchRuns(const std::vector<float>& pcm, int rate) {
  std::vector<std::size_t> crossings;
  for (std::size_t i = 1; i < pcm.size(); ++i)
    if ((pcm[i - 1] < 0) != (pcm[i] < 0)) crossings.push_back(i);
  std::vector<double> runs;
  std::size_t first = 0;  // index into crossings of the run's first crossing
  auto close_run = [&](std::size_t last) {
    if (last >= first + 3) {  // a tone of these pitches crosses zero ten times or more
      const double half = static_cast<double>(crossings[last] - crossings[first]) / (last - first);
      runs.push_back((crossings[last] - crossings[first] + half) / rate);
    }
  };
  for (std::size_t k = 2; k < crossings.size(); ++k) {
    const double spacing = static_cast<double>(crossings[k] - crossings[k - 1]);
    const double run_spacing = static_cast<double>(crossings[first + 1] - crossings[first]);
    if (k == first + 1) continue;
    if (spacing > run_spacing * 1.25 || spacing < run_spacing * 0.8) {
      close_run(k - 1);
      first = k - 1;
      // A crossing after silence starts the next run on its own.
      if (spacing > run_spacing * 1.25) first = k;
    }
  }
  if (!crossings.empty()) close_run(crossings.size() - 1);
  return runs;
}

// The spinner's rattle, as the game plays it on every step of a spin: clicks of a tenth of a
// tick, each issued when the one before has ended, so each one's start is already a moment past
// when the program gets to it. Two clicks run together, then two on their own, then a rest.
// A click whose start lies in sound already played must still sound, whole. (The game's clicks
// are lower; these are high enough to tell each click from the next by its pitch.)
TEST(RecordedSound, EveryClickOfTheSpinnersRattleSounds) {
  constexpr int kRattles = 12;
  std::string skip_reason;
  const std::vector<float> pcm = Record(
      [](Machine& machine, Host& host) {
        Speaker& speaker = machine.speaker();
        const double t0 = host.Now();
        while (host.Now() - t0 < 0.2) machine.Idle();
        for (int i = 0; i < kRattles; ++i) {
          speaker.Sound(1000, 0.1);
          // Now and then the program is busy a moment before the next click (drawing a frame,
          // say): the click still follows the one before, whose end is now well past.
          if (i % 2 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(30));
          speaker.Sound(2000, 0.1);
          speaker.Sound(kSilentHz, 0.1);
          speaker.Sound(1500, 0.1);
          speaker.Sound(kSilentHz, 0.1);
          speaker.Sound(3000, 0.1);
          speaker.Sound(kSilentHz, 0.5 + (i % 3) * 0.4);
        }
        const double t1 = host.Now();
        while (host.Now() - t1 < 0.2) machine.Idle();
      },
      skip_reason);
  if (pcm.empty() && !skip_reason.empty()) GTEST_SKIP() << "no SDL here: " << skip_reason;
  const std::vector<double> runs = PitchRuns(pcm, 48000);
  EXPECT_EQ(runs.size(), 4u * kRattles) << "a click is missing";
  const double click = 0.1 / kTicksPerSecond;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Its whole length, and at most the two milliseconds of its fade more.
    EXPECT_GT(runs[i], click - 0.0006) << "click " << i << " cut short";
    EXPECT_LT(runs[i], click + 0.0025) << "click " << i;
  }
}

}  // namespace
}  // namespace tob
