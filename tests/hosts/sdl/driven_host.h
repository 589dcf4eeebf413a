#pragma once
// The window's host with a hand that acts between the program's looks: the window tests press
// keys and click through it while the game runs on the real window.
#include <functional>
#include <utility>

#include "platform/machine.h"

namespace tob {

class DrivenHost final : public Host {
 public:
  DrivenHost(Host& window, std::function<void(Machine&)> hand)
      : window_(window), hand_(std::move(hand)) {}
  double Now() override { return window_.Now(); }
  void Idle(Machine& machine) override {
    window_.Idle(machine);
    hand_(machine);
  }
  void OnTone(const ToneEvent& tone) override { window_.OnTone(tone); }

 private:
  Host& window_;
  std::function<void(Machine&)> hand_;
};

}  // namespace tob
