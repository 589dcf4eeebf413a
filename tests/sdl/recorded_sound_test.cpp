// The window backend's sound, recorded through SDL's disk audio driver and measured: a known
// music string must come out with the right notes at the right times.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/machine.h"
#include "platform/sdl/sdl_host.h"
#include "present/sound_analysis.h"

namespace tob {
namespace {

std::vector<float> ReadFloats(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> pcm(bytes.size() / sizeof(float));
  std::memcpy(pcm.data(), bytes.data(), pcm.size() * sizeof(float));
  return pcm;
}

// Plays three eighth notes at tempo 120 through the window backend with the disk audio driver
// and returns the tones found in the recording; empty when SDL cannot run here.
std::vector<test::FoundTone> RecordThreeNotes(std::string& skip_reason) {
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
    // Let the audio device settle, then play; foreground play holds us until the notes have
    // sounded, each 7/8 of 0.25 s.
    const double t0 = host->Now();
    while (host->Now() - t0 < 0.2) machine.Idle();
    machine.speaker().Play("MF T120 O3 L8 C E G");
    const double t1 = host->Now();
    while (host->Now() - t1 < 0.3) machine.Idle();
  }
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  std::vector<float> pcm = ReadFloats(raw);
  std::filesystem::remove(raw);
  return test::FindTones(pcm, 48000);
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

}  // namespace
}  // namespace tob
