#pragma once
// A player that plays its own turns from what every host can see: what the game waits for (its
// words name whose turn it is) and the hint's marks (every square the rule accepts). It decides,
// and its harness presses: on the host's machine, or on a room guest's that shows the host's game.
#include <optional>
#include <string>
#include <utility>

#include "platform/machine.h"

namespace tob::room {

struct BotAction {
  char key = 0;        // a key to press, or 0
  int x = -1, y = -1;  // a right click on this point of the picture, when x >= 0
};

class Bot {
 public:
  explicit Bot(std::string name) : name_(std::move(name)) {}

  // What to press at this pass of the machine: something only once for each new waiting point
  // that is this player's, nothing otherwise.
  // stand_in: the turn is this player's whatever the bot saw before (a host playing the turn of
  // a guest who has gone).
  std::optional<BotAction> Decide(Machine& machine, bool stand_in = false) {
    if (machine.awaiting_generation() == seen_) return std::nullopt;
    seen_ = machine.awaiting_generation();
    const Awaiting& a = machine.awaiting();
    if (a.kind == WaitKind::kSpin) {
      mine_ = false;
      for (const std::string& w : a.words) {
        if (w.find("It's your turn " + name_ + ".") != std::string::npos) mine_ = true;
      }
    }
    if (!mine_ && !stand_in) return std::nullopt;
    switch (a.kind) {
      case WaitKind::kSpin:
        ++answers_;
        return BotAction{'\r'};
      case WaitKind::kMove:
        ++answers_;
        for (const OverlayMark& m : machine.overlay().layer(OverlayLayer::kHint)) {
          if (m.shape == MarkShape::kOutline) return BotAction{0, m.x + m.w / 2, m.y + m.h / 2};
        }
        // None will do: any square of the colour, and the turn passes.
        return AnySquareOf(machine.screen(), a.note);
      case WaitKind::kContinue:
        ++answers_;
        return BotAction{' '};
      default:
        return std::nullopt;
    }
  }

  int answers() const { return answers_; }

 private:
  static BotAction AnySquareOf(const tob::Screen& screen, const std::string& colour) {
    static const char* kNames[] = {"GREEN", "BLUE", "PURPLE", "RED", "ORANGE", "YELLOW"};
    int attribute = -1;
    for (int i = 0; i < 6; ++i) {
      if (colour == kNames[i]) attribute = 9 + i;
    }
    for (int j = 0; j < 10; ++j) {
      for (int i = 0; i < 13; ++i) {
        const int x = 25 + 40 * i, y = 19 + 31 * j;
        if (screen.GetPixel(x, y) == attribute) return BotAction{0, x, y};
      }
    }
    return BotAction{'\r'};  // no square of it at all: spin again, if the turn allows
  }

  std::string name_;
  bool mine_ = false;
  uint64_t seen_ = ~uint64_t{0};
  int answers_ = 0;
};

// Presses a bot's actions on a machine the game runs on: keys into the buffer, a right click held
// until the game has read the buttons once.
class HandOnMachine {
 public:
  void Press(Machine& machine, const BotAction& action) {
    if (action.key != 0) machine.keyboard().PushChar(static_cast<uint8_t>(action.key));
    if (action.x >= 0) {
      machine.mouse().SetHostPosition(action.x, action.y);
      machine.mouse().SetHostButtons(2);
      held_ = true;
      reads_ = machine.mouse().status_reads();
    }
  }
  // At every pass: lets go once the game has seen the click.
  void Release(Machine& machine) {
    if (held_ && machine.mouse().status_reads() > reads_) {
      machine.mouse().SetHostButtons(0);
      held_ = false;
    }
  }

 private:
  bool held_ = false;
  uint64_t reads_ = 0;
};

}  // namespace tob::room
