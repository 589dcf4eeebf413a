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

#include <SDL2/SDL.h>

#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/speech_voice.h"
#include "hosts/shared/host_controls.h"
#include "hosts/shared/sound_analysis.h"
#include "platform/machine.h"

namespace tob {
namespace {

// What SDL's disk audio driver writes: the window's own format (mono floats at 48 kHz), which
// SDL 2 keeps, unless the driver names another in its log, as SDL 3 does (under sdl2-compat it
// keeps its device at float stereo 48 kHz): "Writing to file [...], format=F32LE channels=2
// freq=48000".
struct DiskFormat {
  SDL_AudioFormat format = AUDIO_F32SYS;
  int channels = 1;
  int rate = 48000;
};

// Reads what the driver says into a DiskFormat while it lives.
class DiskFormatFromLog {
 public:
  DiskFormatFromLog() {
    SDL_LogGetOutputFunction(&before_, &before_data_);
    SDL_LogSetOutputFunction(&DiskFormatFromLog::Line, this);
  }
  ~DiskFormatFromLog() { SDL_LogSetOutputFunction(before_, before_data_); }
  DiskFormatFromLog(const DiskFormatFromLog&) = delete;
  DiskFormatFromLog& operator=(const DiskFormatFromLog&) = delete;
  DiskFormat format() const { return format_; }

 private:
  static void Line(void* self, int category, SDL_LogPriority priority, const char* message) {
    auto* me = static_cast<DiskFormatFromLog*>(self);
    const char* at = std::strstr(message, "format=");
    char name[16] = {};
    int channels = 0, rate = 0;
    if (at && std::sscanf(at, "format=%15s channels=%d freq=%d", name, &channels, &rate) == 3) {
      static const std::pair<const char*, SDL_AudioFormat> kNames[] = {
          {"U8", AUDIO_U8},        {"S8", AUDIO_S8},        {"S16LE", AUDIO_S16LSB},
          {"S16BE", AUDIO_S16MSB}, {"S32LE", AUDIO_S32LSB}, {"S32BE", AUDIO_S32MSB},
          {"F32LE", AUDIO_F32LSB}, {"F32BE", AUDIO_F32MSB}};
      for (const auto& [n, f] : kNames) {
        if (std::strcmp(n, name) == 0) me->format_ = DiskFormat{f, channels, rate};
      }
    }
    if (me->before_) me->before_(me->before_data_, category, priority, message);
  }
  SDL_LogOutputFunction before_ = nullptr;
  void* before_data_ = nullptr;
  DiskFormat format_;
};

// The recording as mono floats at 48 kHz, converted by SDL from the format it was written in.
std::vector<float> ReadRecording(const std::filesystem::path& path, const DiskFormat& format) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A run that sounded nothing never opened the device, so there may be no file at all.
  if (bytes.empty()) return {};
  const DiskFormat want;
  if (format.format == want.format && format.channels == want.channels &&
      format.rate == want.rate) {
    std::vector<float> pcm(bytes.size() / sizeof(float));
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * sizeof(float));
    return pcm;
  }
  SDL_AudioStream* stream =
      SDL_NewAudioStream(format.format, static_cast<Uint8>(format.channels), format.rate,
                         want.format, static_cast<Uint8>(want.channels), want.rate);
  if (!stream) {
    ADD_FAILURE() << "SDL cannot convert the recording: " << SDL_GetError();
    return {};
  }
  SDL_AudioStreamPut(stream, bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioStreamFlush(stream);
  std::vector<float> pcm(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) /
                         sizeof(float));
  const int got =
      SDL_AudioStreamGet(stream, pcm.data(), static_cast<int>(pcm.size() * sizeof(float)));
  pcm.resize(got > 0 ? static_cast<std::size_t>(got) / sizeof(float) : 0);
  SDL_FreeAudioStream(stream);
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
  DiskFormat format;
  {
    const DiskFormatFromLog log;
    {
      std::unique_ptr<Host> host = sdl::CreateSdlHost(sdl::SdlOptions{}, skip_reason);
      if (!host) return {};
      MachineOptions options;
      options.start_time_of_day = 36000;
      Machine machine(*host, options);
      play(machine, *host);
    }
    format = log.format();
  }
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  std::vector<float> pcm = ReadRecording(raw, format);
  std::filesystem::remove(raw);
  return pcm;
}

// Plays three eighth notes at tempo 120 through the window backend with the disk audio driver
// and returns the tones found in the recording; empty when SDL cannot run here. Queued before
// the window's first picture, they are played in the background while the window starts its
// sound after that picture.
std::vector<test::FoundTone> RecordThreeNotes(std::string& skip_reason,
                                              bool before_first_picture = false) {
  return test::FindTones(Record(
                             [before_first_picture](Machine& machine, Host& host) {
                               if (before_first_picture) {
                                 machine.speaker().Play("MB T120 O3 L8 C E G");
                                 std::this_thread::sleep_for(std::chrono::milliseconds(30));
                                 const double t1 = host.Now();
                                 while (host.Now() - t1 < 1.0) machine.Idle();
                                 return;
                               }
                               // Let the audio device settle, then play; foreground play holds us
                               // until the notes have sounded, each 7/8 of 0.25 s.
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
  for (const bool before_first_picture : {false, true}) {
    SCOPED_TRACE(before_first_picture ? "queued before the first picture" : "played in the game");
    std::string skip_reason;
    std::vector<test::FoundTone> tones = RecordThreeNotes(skip_reason, before_first_picture);
    if (tones.empty() && !skip_reason.empty()) GTEST_SKIP() << "no SDL here: " << skip_reason;
    // The disk driver paces itself by the wall clock, so a busy machine can stretch a
    // recording; record again before calling the timing wrong.
    for (int attempt = 1; attempt < 3 && !TimedRight(tones); ++attempt)
      tones = RecordThreeNotes(skip_reason, before_first_picture);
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
}

// After "no" at the setup's sound question the game plays nothing; F5 then turns the game's own
// sound on (the window's sound was never off), says so truly, and the next notes are heard.
TEST(RecordedSound, F5AfterNoSoundAtTheSetupTurnsTheGamesSoundOn) {
  using hosts::HostSettings;
  using hosts::SoundNotice;
  std::string skip_reason;
  std::string notice_before, notice_after;
  const std::vector<test::FoundTone> tones = test::FindTones(
      Record(
          [&](Machine& machine, Host& host) {
            bool game_sound = false;  // as the setup's "no" left it
            HostChoices& choices = machine.host_choices();
            choices.game_sound_on = [&] { return game_sound; };
            choices.turn_game_sound_on = [&] { game_sound = true; };
            auto game_plays = [&] {
              if (game_sound) machine.speaker().Play("MF T120 O3 L8 C");
            };
            auto notice = [&] {
              for (const OverlayMark& m : machine.overlay().layer(OverlayLayer::kNotice)) {
                if (m.shape == MarkShape::kText) return m.text;
              }
              return std::string();
            };
            const double t0 = host.Now();
            while (host.Now() - t0 < 0.2) machine.Idle();
            game_plays();  // silence
            // What the level's notice says is what is heard: nothing yet.
            notice_before = SoundNotice(HostSettings{}, &choices);
            SDL_Event k{};
            k.type = SDL_KEYDOWN;
            k.key.keysym.scancode = SDL_SCANCODE_F5;
            k.key.keysym.sym = SDLK_F5;
            SDL_PushEvent(&k);
            machine.Idle();
            notice_after = notice();
            game_plays();
            const double t1 = host.Now();
            while (host.Now() - t1 < 0.3) machine.Idle();
          },
          skip_reason),
      48000);
  if (tones.empty() && !skip_reason.empty()) GTEST_SKIP() << "no SDL here: " << skip_reason;
  EXPECT_EQ(notice_before, "Sound off");
  EXPECT_EQ(notice_after, "Sound 100%");
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_NEAR(tones[0].hz, 261.63, 2.6);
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

// The loudest 20 ms of a stretch of a recording, as a root mean square.
double Loudest(const std::vector<float>& pcm, double from, double to) {
  constexpr int kRate = 48000, kWindow = kRate / 50;
  double loudest = 0;
  const std::size_t end = std::min(pcm.size(), static_cast<std::size_t>(to * kRate));
  for (std::size_t i = static_cast<std::size_t>(from * kRate); i + kWindow <= end; i += kWindow) {
    double sum = 0;
    for (int k = 0; k < kWindow; ++k) sum += double(pcm[i + k]) * pcm[i + k];
    loudest = std::max(loudest, std::sqrt(sum / kWindow));
  }
  return loudest;
}

// Where the longest run of exactly silent samples begins, and how long it lasts, in seconds.
std::pair<double, double> LongestSilence(const std::vector<float>& pcm) {
  std::size_t longest = 0, at = 0, run = 0;
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    run = pcm[i] == 0.0f ? run + 1 : 0;
    if (run > longest) {
      longest = run;
      at = i + 1 - run;
    }
  }
  return {static_cast<double>(at) / 48000, static_cast<double>(longest) / 48000};
}

// A question read aloud with the given settings; pause_at > 0 pauses the game (F1) that many
// seconds after the question appears, for a second.
std::vector<float> RecordQuestion(const std::string& settings, double seconds, double pause_at,
                                  std::string& skip_reason) {
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("toberick-voice-" + std::to_string(getpid()));
  std::filesystem::create_directories(config / "toberick");
  std::ofstream(config / "toberick" / "settings") << settings;
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  std::vector<float> pcm = Record(
      [seconds, pause_at](Machine& machine, Host& host) {
        Awaiting question;
        question.kind = WaitKind::kYesNo;
        question.keys = {{"Y", "Yes"}, {"N", "No"}};
        question.words = {"Do you want the sound on (Y/n)?"};
        machine.Await(question);
        std::thread unpause;
        const double t0 = host.Now();
        bool paused = false;
        while (host.Now() - t0 < seconds) {
          if (!paused && pause_at > 0 && host.Now() - t0 >= pause_at) {
            paused = true;
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.scancode = SDL_SCANCODE_F1;
            SDL_PushEvent(&key);
            // Any key ends the pause; it comes while the window waits in it.
            unpause = std::thread([] {
              std::this_thread::sleep_for(std::chrono::seconds(1));
              SDL_Event any{};
              any.type = SDL_KEYDOWN;
              any.key.keysym.scancode = SDL_SCANCODE_A;
              SDL_PushEvent(&any);
            });
          }
          machine.Idle();
        }
        if (unpause.joinable()) unpause.join();
      },
      skip_reason);
  unsetenv("XDG_CONFIG_HOME");
  std::error_code ignored;
  std::filesystem::remove_all(config, ignored);
  return pcm;
}

TEST(RecordedSound, AQuestionReadAloudIsHeardNotWhenMutedAndNotWhilePaused) {
  std::string skip_reason;
  const std::vector<float> spoken = RecordQuestion("read-aloud = on\n", 1.5, 0, skip_reason);
  if (spoken.empty() && !skip_reason.empty()) GTEST_SKIP() << "no SDL here: " << skip_reason;
  // Only a build or machine without a voice may say nothing: a voice that is there and silent
  // is a fault (words lost while the window starts, say).
  std::string no_voice;
  if (!sdl::SpeechVoice::Open(48000, no_voice)) GTEST_SKIP() << "no voice here: " << no_voice;
  // Said at once (within the output's lead and eSpeak's start), and going on.
  EXPECT_GT(Loudest(spoken, 0, 0.6), 0.02);
  EXPECT_GT(Loudest(spoken, 0.6, 1.4), 0.02);

  const std::vector<float> silent = RecordQuestion("read-aloud = off\n", 1, 0, skip_reason);
  EXPECT_LT(Loudest(silent, 0, 3), 1e-6) << "read-aloud off says nothing";
  const std::vector<float> muted =
      RecordQuestion("read-aloud = on\nmute = on\n", 1, 0, skip_reason);
  EXPECT_GT(muted.size(), 48000u / 2) << "the voice sounds, at level 0";
  EXPECT_LT(Loudest(muted, 0, 3), 1e-6) << "mute silences the voice with the tones";

  // Paused a quarter second in, for a second: a second of silence within the speech, which
  // then goes on where it stopped.
  const std::vector<float> paused = RecordQuestion("read-aloud = on\n", 2, 0.25, skip_reason);
  const auto [at, length] = LongestSilence(paused);
  EXPECT_GT(length, 0.8);
  EXPECT_GT(at, 0.15);
  EXPECT_LT(at, 0.6);
  EXPECT_GT(Loudest(paused, at + length, at + length + 0.5), 0.02) << "the rest after the pause";
}

}  // namespace
}  // namespace tob
