#pragma once
// The game's clock as a host gives it: the host's own seconds, standing still while the host
// holds the game (a card up, a hidden tab), so that no wait of the game runs on behind a card.
// Read from any thread: a sound thread follows it.
#include <atomic>

namespace tob::hosts {

class PauseClock {
 public:
  // The game's time when the host's own clock reads `real` (seconds, any origin).
  double Now(double real) const { return (held_ ? held_at_.load() : real) - held_for_.load(); }
  bool held() const { return held_; }
  void Hold(double real) {
    held_at_ = real;
    held_ = true;
  }
  void Release(double real) {
    held_for_ = held_for_.load() + (real - held_at_.load());
    held_ = false;
  }

 private:
  std::atomic<bool> held_{false};
  std::atomic<double> held_at_{0};
  std::atomic<double> held_for_{0};  // the host's seconds spent held
};

}  // namespace tob::hosts
