#pragma once
// Finds the tones in recorded sound: where the level rises above a threshold and for how long,
// and the pitch from the zero crossings inside.
#include <cmath>
#include <vector>

namespace tob::test {

struct FoundTone {
  double start = 0;
  double seconds = 0;
  double hz = 0;
};

inline std::vector<FoundTone> FindTones(const std::vector<float>& pcm, int rate,
                                        float threshold = 0.02f) {
  std::vector<FoundTone> tones;
  // A sample belongs to a tone while some sample within a quarter period of the lowest tone
  // is loud; a square wave is loud almost everywhere, so a short window suffices.
  const int window = rate / 200;  // 5 ms
  std::size_t i = 0;
  auto loud_near = [&](std::size_t at) {
    std::size_t end = std::min(pcm.size(), at + window);
    for (std::size_t k = at; k < end; ++k) {
      if (std::fabs(pcm[k]) > threshold) return true;
    }
    return false;
  };
  while (i < pcm.size()) {
    if (std::fabs(pcm[i]) <= threshold) {
      ++i;
      continue;
    }
    std::size_t begin = i, last_loud = i;
    int crossings = 0;
    std::size_t first_cross = 0, last_cross = 0;
    while (i < pcm.size() && loud_near(i)) {
      if (std::fabs(pcm[i]) > threshold) last_loud = i;
      if (i > begin && (pcm[i - 1] < 0) != (pcm[i] < 0)) {
        if (crossings == 0) first_cross = i;
        last_cross = i;
        ++crossings;
      }
      ++i;
    }
    FoundTone t;
    t.start = static_cast<double>(begin) / rate;
    t.seconds = static_cast<double>(last_loud + 1 - begin) / rate;
    if (crossings > 2) {
      t.hz = (crossings - 1) / 2.0 / (static_cast<double>(last_cross - first_cross) / rate);
    }
    tones.push_back(t);
  }
  return tones;
}

}  // namespace tob::test
