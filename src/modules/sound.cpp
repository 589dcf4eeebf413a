#include <cstdlib>
#include <string>

#include "modules/utility.h"
#include "platform/random.h"
#include "platform/sound/speaker.h"

namespace tob::modules {

void Utility::BeepTimes(float sound, float count) {
  if (!(sound > 0) || !(count > 0)) return;
  Speaker& speaker = machine_.speaker();
  for (double i = 1; i <= count; ++i) {
    speaker.Sound(2000, 0.8);
    speaker.Sound(kSilentHz, 1.4);
  }
}

void Utility::Warble(float sound) {
  if (!(sound > 0)) return;
  struct Tone {
    double hz, ticks;
  };
  static constexpr Tone kAlert[] = {{2700, 0.1}, {kSilentHz, 0.3}, {2000, 1.2}, {kSilentHz, 0.7},
                                    {2500, 1.2}, {kSilentHz, 0.7}, {2000, 1.2}, {kSilentHz, 0.7},
                                    {2500, 1.2}, {kSilentHz, 0.7}};
  for (const Tone& tone : kAlert) machine_.speaker().Sound(tone.hz, tone.ticks);
}

void Utility::ToneClick(float sound, int16_t& pitch) {
  if (!(sound > 0)) return;
  // Computed in int: the absolute value of -32768 does not fit back into 16 bits.
  int p = std::abs(static_cast<int>(pitch));
  if (p > 55) p = 55;
  pitch = static_cast<int16_t>(p);
  machine_.speaker().Sound(p + 50, 0.3);
  machine_.speaker().Sound(50.0 * p + 37, 1.5);
}

namespace {
// A fresh draw of round(r * scale + offset), repeated until it is at most limit.
int DrawAtMost(Random& random, float scale, float offset, int limit) {
  for (;;) {
    const int value = RoundHalfEven(random.Next() * scale + offset);
    if (value <= limit) return value;
  }
}
}  // namespace

void Utility::RandomTune(float sound, int16_t notes, std::string& tune_text, int16_t& tempo) {
  // Only a level of exactly 0 silences the melodies; the drawing file may carry a negative level,
  // which the other sounds treat as off but under which the melodies still play.
  if (sound == 0) return;
  const bool was_empty = tune_text.empty();
  if (tempo < 32) tempo = 32;
  if (tempo > 255) tempo = 255;
  tune_text += " MN L32N0T" + std::to_string(tempo);
  Random& random = machine_.random();
  for (int i = 1; i <= notes; ++i) {
    int n = DrawAtMost(random, 20, 27, 45);
    int length = DrawAtMost(random, 18, 1, 16);
    const int step = DrawAtMost(random, 6, 1, 5);
    if (n > Prev + 5) n = Prev + step;
    if (n < Prev - 5) n = Prev - step;
    if (n < 23) {
      n = 23 + step;
    } else if (n > 55) {
      n = 55;
    }
    // The last two positions repeat until the tune stops rising; the last is a whole note.
    if (i > notes - 2) {
      if (n > Prev) --i;
      if (i == notes) length = 1;
    }
    Prev = static_cast<int16_t>(n);
    if (i % 3 == 0) tune_text += "L32N" + std::to_string(n - 12);
    tune_text += "L" + std::to_string(length) + "N" + std::to_string(n);
  }
  machine_.speaker().Play(tune_text);
  if (was_empty) tune_text.clear();
}

}  // namespace tob::modules
