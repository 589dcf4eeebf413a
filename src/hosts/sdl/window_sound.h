#pragma once
// The window's sound: the speaker's tones and the voice that reads aloud in one output, at the
// player's level, silent while the game is held. SDL's sound system starts once the first
// picture is out, so the window shows without waiting for it; the device opens with the first
// tone (or words) and, since an open device wakes its thread for every buffer, closes again in
// a quiet spell unless the game's music is due soon.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "hosts/sdl/sdl_handles.h"
#include "hosts/sdl/speech_voice.h"
#include "hosts/shared/host_shell.h"
#include "hosts/shared/tone_synth.h"
#include "platform/machine.h"

namespace tob::sdl {

class WindowSound {
 public:
  // The shell gives the game's clock, which the sound follows, and whether the game is held.
  explicit WindowSound(const hosts::HostShell& shell);
  ~WindowSound();
  WindowSound(const WindowSound&) = delete;
  WindowSound& operator=(const WindowSound&) = delete;

  void SetGain(float gain) { gain_ = gain; }
  void OnTone(const ToneEvent& tone);
  // The first picture is out: SDL's sound system may start.
  void Start();
  // What is new to say at this pass (said when read-aloud is on); picture_out once the window's
  // first picture is out.
  void ReadAloud(Machine& machine, std::vector<std::string> said, bool picture_out);
  // Closes a device that has been quiet long enough, unless the music is due soon.
  void RestWhenQuiet(Machine& machine);
  // The latest the window's wait may end for the sound: a quiet device to close, words held
  // back until the first picture was out.
  double WakeBy(Machine& machine, double deadline, double now, bool picture_out) const;

 private:
  static void AudioCallback(void* self, Uint8* stream, int len);
  void Open();
  void Fill(float* out, int n);
  bool MusicDueSoon(Machine& machine) const;

  const hosts::HostShell& shell_;
  std::unique_ptr<hosts::ToneSynth> synth_;  // none when there is no sound at all
  bool started_ = false;                     // SDL's sound system, once the first picture is out
  bool tone_waiting_ = false;                // a tone to be heard came before it started
  double audio_time_ = -1;                   // machine time of the next audio sample
  double quiet_since_ = -1;                  // when the open device last fell silent
  std::atomic<float> gain_{1.0f};            // the player's sound level
  // The voice, made when read-aloud is first wanted; the audio thread reads it through voice_in_
  // (set while no buffer is being filled).
  std::unique_ptr<SpeechVoice> voice_;
  std::atomic<SpeechVoice*> voice_in_{nullptr};
  bool voice_tried_ = false;
  bool reading_aloud_ = false;
  std::vector<std::string> said_before_first_picture_;  // to be said once the picture is out
  AudioDevice audio_;  // last: closed first, so its thread no longer mixes the voice
};

}  // namespace tob::sdl
