#include "hosts/sdl/window_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "hosts/shared/host_controls.h"

namespace tob::sdl {
namespace {

constexpr int kAudioRate = 48000;
// Samples the device asks for at a time: 64 ms at 48 kHz, so that its thread wakes some 16
// times a second while sound plays (each wake of a thread costs the system as much as
// rendering a whole buffer).
constexpr int kAudioBufferSamples = 3072;
// Seconds between a tone's time and its first sample: a buffer's length and a little more, so
// that a tone given now still falls in a buffer not yet rendered and sounds exactly on time.
constexpr double kAudioLatency = 0.07;
// An open audio device wakes its thread for every buffer, sound or not, and opening one costs
// more than many of those wakes (a thread, and with a sound server a connection and a stream):
// it stays open while the game's music is next due within this long (the title music's phrases
// are five seconds apart), and otherwise closes after kAudioRestSeconds in silence; the next
// tone opens it again.
constexpr double kMusicSoonSeconds = 6;
constexpr double kAudioRestSeconds = 0.5;

}  // namespace

// Sound is welcome but not required: without it the speaker keeps its timing in silence.
WindowSound::WindowSound(const hosts::HostShell& shell)
    : shell_(shell), synth_(std::make_unique<hosts::ToneSynth>(kAudioRate)) {}

WindowSound::~WindowSound() {
  audio_.Close();
  voice_in_ = nullptr;
  voice_.reset();  // after the device: its thread no longer mixes the voice
}

void WindowSound::OnTone(const ToneEvent& tone) {
  if (!synth_) return;
  synth_->Add(tone);
  if (!audio_ && tone.hz > 0 && tone.sound_seconds > 0) {
    if (started_) {
      Open();
    } else {
      tone_waiting_ = true;
    }
  }
}

// A tone is heard kAudioLatency after its time, so one queued before the first picture is still
// heard whole when the device opens just after that picture.
void WindowSound::Start() {
  if (started_) return;
  started_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    synth_.reset();
    return;
  }
  if (tone_waiting_) Open();
}

void WindowSound::Open() {
  SDL_AudioSpec want{}, have{};
  want.freq = kAudioRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kAudioBufferSamples;
  want.callback = &WindowSound::AudioCallback;
  want.userdata = this;
  // SDL converts when the device wants another format or rate, so the synth keeps its own.
  if (!audio_.Open(want, have)) {
    std::fprintf(stderr, "toberick: no sound (%s); playing on in silence\n", SDL_GetError());
    synth_.reset();
    return;
  }
  audio_time_ = -1;  // the device thread is not running yet: it starts on the clock
  quiet_since_ = -1;
  SDL_PauseAudioDevice(audio_.id(), 0);
}

// Whether the periodic music is due soon (overdue too: a wait that holds it back ends soon).
bool WindowSound::MusicDueSoon(Machine& machine) const {
  return machine.periodic_due() <= shell_.Now() + kMusicSoonSeconds;
}

void WindowSound::RestWhenQuiet(Machine& machine) {
  if (!audio_) return;
  if (!synth_->Quiet() || (voice_ && !voice_->Quiet())) {
    quiet_since_ = -1;
  } else if (quiet_since_ < 0) {
    quiet_since_ = shell_.Now();
  } else if (shell_.Now() - quiet_since_ >= kAudioRestSeconds && !MusicDueSoon(machine)) {
    audio_.Close();
  }
}

double WindowSound::WakeBy(Machine& machine, double deadline, double now, bool picture_out) const {
  if (audio_ && quiet_since_ >= 0 && !MusicDueSoon(machine))
    deadline = std::min(deadline, quiet_since_ + kAudioRestSeconds);
  // Words held back until the first picture was out are said at once after it.
  if (!said_before_first_picture_.empty() && picture_out) deadline = now;
  return deadline;
}

void WindowSound::AudioCallback(void* self, Uint8* stream, int len) {
  static_cast<WindowSound*>(self)->Fill(reinterpret_cast<float*>(stream),
                                        len / static_cast<int>(sizeof(float)));
}

void WindowSound::Fill(float* out, int n) {
  if (shell_.holding()) {
    // The game's clock stands still; so does its sound.
    std::fill(out, out + n, 0.0f);
    return;
  }
  // Follow the machine's clock: the next sample continues the last buffer, pulled gently
  // towards real time so that the sound neither drifts nor jumps.
  const double now = shell_.Now() - kAudioLatency;
  if (audio_time_ < 0 || std::fabs(now - audio_time_) > 0.1) {
    audio_time_ = now;
  } else {
    audio_time_ += (now - audio_time_) * 0.05;
  }
  synth_->Render(out, n, audio_time_);
  audio_time_ += static_cast<double>(n) / synth_->sample_rate();
  // The voice in the same output, so that the level and mute hold for it too.
  if (SpeechVoice* voice = voice_in_.load()) voice->MixInto(out, n);
  const float gain = gain_;
  if (gain != 1.0f) {
    for (int i = 0; i < n; ++i) out[i] *= gain;
  }
}

void WindowSound::ReadAloud(Machine& machine, std::vector<std::string> said, bool picture_out) {
  const bool on = machine.overlay().aid(Aid::kReadAloud);
  if (!on && reading_aloud_ && voice_) voice_->Hush();
  reading_aloud_ = on;
  if (!on) {
    said_before_first_picture_.clear();
    return;
  }
  // Setting up the voice (its library and its data) takes milliseconds: the window's first
  // picture goes out first, and what there was to say by then is said at the next pass.
  if (!voice_tried_ && !picture_out) {
    said_before_first_picture_.insert(said_before_first_picture_.end(), said.begin(), said.end());
    return;
  }
  if (!said_before_first_picture_.empty()) {
    said.insert(said.begin(), said_before_first_picture_.begin(), said_before_first_picture_.end());
    said_before_first_picture_.clear();
  }
  if (said.empty()) return;
  if (!voice_tried_) {
    voice_tried_ = true;
    std::string why;
    Start();
    if (synth_) voice_ = SpeechVoice::Open(kAudioRate, why);
    if (!synth_) why = "there is no sound device";
    if (!voice_) {
      std::fprintf(stderr, "toberick: no voice to read aloud (%s); playing on\n", why.c_str());
      hosts::ShowNotice(machine.overlay(), "No voice to read aloud", shell_.Now());
      return;
    }
    if (audio_) SDL_LockAudioDevice(audio_.id());
    voice_in_ = voice_.get();
    if (audio_) SDL_UnlockAudioDevice(audio_.id());
  }
  if (!voice_) return;
  for (const std::string& words : said) voice_->Say(words);
  if (!audio_) Open();
}

}  // namespace tob::sdl
