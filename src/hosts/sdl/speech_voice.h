#pragma once
// The window's voice: texts said by eSpeak NG on a thread of its own and turned into samples at
// the sound output's rate, which the output mixes with the speaker's tones (so the player's
// sound level, mute and pause hold for both). Saying a text returns at once: speech never
// holds the game.
#include <memory>
#include <string>

namespace tob::sdl {

class SpeechVoice {
 public:
  // None, with the reason, when no voice can be had (built without eSpeak NG, or its library or
  // data missing).
  static std::unique_ptr<SpeechVoice> Open(int sample_rate, std::string& why_not);
  virtual ~SpeechVoice() = default;

  // Queues a text to be said after what is queued.
  virtual void Say(const std::string& text) = 0;
  // Drops what is queued and being said (read-aloud switched off).
  virtual void Hush() = 0;
  // From the sound output's thread: adds the next n samples of speech into out; returns false
  // when there was nothing to add.
  virtual bool MixInto(float* out, int n) = 0;
  // Nothing is queued, being made or waiting to be heard.
  virtual bool Quiet() const = 0;
};

}  // namespace tob::sdl
