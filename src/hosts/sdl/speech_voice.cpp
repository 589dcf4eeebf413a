#include "hosts/sdl/speech_voice.h"

#ifdef TOBERICK_HAVE_ESPEAK

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hosts/sdl/espeak_library.h"

namespace tob::sdl {
namespace {

// Speech sits a little below the tones' level, so that neither drowns the other.
constexpr float kSpeechLevel = 0.45f;
// Words a minute: a little slower than eSpeak's own pace, for a child.
constexpr int kWordsPerMinute = 150;
// Samples eSpeak hands over at a time (its buffer of 100 ms).
constexpr int kSynthBufferMs = 100;

class ESpeakVoice final : public SpeechVoice {
 public:
  ESpeakVoice(const ESpeakFunctions& espeak, int out_rate, int voice_rate)
      : espeak_(espeak), out_rate_(out_rate), voice_rate_(voice_rate) {
    worker_ = std::thread([this] { Work(); });
  }
  ~ESpeakVoice() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      ++hush_generation_;
    }
    wake_.notify_all();
    worker_.join();
  }

  void Say(const std::string& text) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      texts_.push_back(text);
    }
    wake_.notify_all();
  }

  void Hush() override {
    std::lock_guard<std::mutex> lock(mutex_);
    texts_.clear();
    samples_.clear();
    ++hush_generation_;
  }

  bool MixInto(float* out, int n) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (samples_.empty()) return false;
    const int k = std::min<int>(n, static_cast<int>(samples_.size()));
    for (int i = 0; i < k; ++i) out[i] += samples_[static_cast<std::size_t>(i)];
    samples_.erase(samples_.begin(), samples_.begin() + k);
    return true;
  }

  bool Quiet() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_.empty() && samples_.empty() && !speaking_;
  }

 private:
  static int Received(short* wav, int count, espeak_EVENT* events) {
    auto* self = static_cast<ESpeakVoice*>(events ? events->user_data : nullptr);
    if (!self || !wav) return 0;
    return self->Take(wav, count) ? 0 : 1;  // 1 asks eSpeak to stop: the text was hushed
  }

  // Resamples eSpeak's samples to the output's rate, straight into the queue the output reads.
  bool Take(const short* wav, int count) {
    std::vector<float> converted;
    const double step = static_cast<double>(voice_rate_) / out_rate_;
    for (int i = 0; i < count; ++i) {
      const float sample = wav[i] / 32768.0f * kSpeechLevel;
      for (; phase_ < 1.0; phase_ += step) {
        converted.push_back(last_ + (sample - last_) * static_cast<float>(phase_));
      }
      phase_ -= 1.0;
      last_ = sample;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (hush_generation_ != synth_generation_) return false;
    samples_.insert(samples_.end(), converted.begin(), converted.end());
    return true;
  }

  void Work() {
    espeak_.set_synth_callback(&ESpeakVoice::Received);
    espeak_.set_parameter(espeakRATE, kWordsPerMinute, 0);
    for (;;) {
      std::string text;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !texts_.empty(); });
        if (stop_) return;
        text = std::move(texts_.front());
        texts_.pop_front();
        speaking_ = true;
        synth_generation_ = hush_generation_;
      }
      phase_ = 0;
      last_ = 0;
      espeak_.synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_AUTO, nullptr,
                    this);
      std::lock_guard<std::mutex> lock(mutex_);
      speaking_ = false;
    }
  }

  const ESpeakFunctions& espeak_;
  const int out_rate_, voice_rate_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> texts_;
  std::deque<float> samples_;
  bool speaking_ = false;
  bool stop_ = false;
  uint64_t hush_generation_ = 0;
  uint64_t synth_generation_ = 0;
  // The resampler's state, the worker's alone.
  double phase_ = 0;
  float last_ = 0;
  std::thread worker_;
};

}  // namespace

// eSpeak NG is set up once for the program and never shut down (its own thread does not always
// let it be, and a second window would set it up again): the rate of its samples, or 0 with the
// reason when it has no voice.
struct Engine {
  ESpeakFunctions espeak;
  int rate = 0;
  std::string why_not;
};

const Engine& TheEngine() {
  static const Engine engine = [] {
    Engine e;
    if (!LoadESpeak(kESpeakLibraryFile, e.espeak, e.why_not)) return e;
    e.rate = e.espeak.initialize(AUDIO_OUTPUT_SYNCHRONOUS, kSynthBufferMs, nullptr,
                                 espeakINITIALIZE_DONT_EXIT);
    if (e.rate <= 0) {
      e.rate = 0;
      e.why_not = "eSpeak NG found no voice data";
    } else if (e.espeak.set_voice_by_name("en") != EE_OK) {
      e.rate = 0;
      e.why_not = "eSpeak NG has no English voice";
    }
    return e;
  }();
  return engine;
}

std::unique_ptr<SpeechVoice> SpeechVoice::Open(int sample_rate, std::string& why_not) {
  const Engine& engine = TheEngine();
  if (engine.rate == 0) {
    why_not = engine.why_not;
    return nullptr;
  }
  return std::make_unique<ESpeakVoice>(engine.espeak, sample_rate, engine.rate);
}

}  // namespace tob::sdl

#else  // built without eSpeak NG

namespace tob::sdl {

std::unique_ptr<SpeechVoice> SpeechVoice::Open(int, std::string& why_not) {
  why_not = "this build has no voice (eSpeak NG was not found when it was built)";
  return nullptr;
}

}  // namespace tob::sdl

#endif
