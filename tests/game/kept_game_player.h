#pragma once
// A player for whole games on the shipped board that answers whatever the game says it waits
// for: the setup (sound on, the default spin mode and marks, Ann in the first colour and corner,
// the prince too), Enter at Ann's turn, a right click on the square the closest-square rule
// accepts (Space when none does), Space for a surprise, N for "Play again". It decides from the
// machine's state alone, so two runs from the same state play the same.
#include <optional>
#include <string>
#include <utility>

#include "game/board_geometry.h"

#include "platform/machine.h"

namespace tob::game::testing {

class AnswerPlayer {
 public:
  // Call from the headless host's idle hook.
  void OnIdle(Machine& m) {
    MouseDriver& mouse = m.mouse();
    if (clicking_) {
      // Held until the program has read the buttons, then let go.
      if (mouse.status_reads() > reads_at_press_) {
        mouse.SetHostButtons(0);
        clicking_ = false;
      }
      return;
    }
    if (m.keyboard().HasKey()) return;
    const Awaiting& a = m.awaiting();
    auto said = [&a](const char* words) {
      for (const std::string& line : a.words)
        if (line.find(words) != std::string::npos) return true;
      return false;
    };
    switch (a.kind) {
      case WaitKind::kYesNo:
        m.keyboard().PushChar(said("Play again") ? 'N' : '\r');
        break;
      case WaitKind::kSpinMode:
        m.keyboard().PushChar('\r');
        break;
      case WaitKind::kName:
        if (typed_ < name_.size()) {
          m.keyboard().PushChar(static_cast<uint8_t>(name_[typed_++]));
        } else {
          m.keyboard().PushChar('\r');
          name_.clear();  // the next name line stays empty: nobody else plays
          typed_ = 0;
        }
        break;
      case WaitKind::kColour:
      case WaitKind::kCorner:
        if (!a.keys.empty()) m.keyboard().PushChar(static_cast<uint8_t>(a.keys[0].key[0]));
        break;
      case WaitKind::kSpin:
        m.keyboard().PushChar('\r');
        break;
      case WaitKind::kMove:
        for (const OverlayMark& mark : m.overlay().layer(OverlayLayer::kHint)) {
          if (mark.shape != MarkShape::kOutline) continue;
          mouse.SetHostPosition(mark.x + mark.w / 2, mark.y + mark.h / 2);
          mouse.SetHostButtons(2);
          reads_at_press_ = mouse.status_reads();
          clicking_ = true;
          return;
        }
        // None passes: confirming a square of the spun colour ends the turn.
        if (const auto square = SquareOfColour(m, a.note)) {
          mouse.SetHostPosition(square->first, square->second);
          mouse.SetHostButtons(2);
          reads_at_press_ = mouse.status_reads();
          clicking_ = true;
        }
        break;
      case WaitKind::kContinue:
        m.keyboard().PushChar(' ');
        break;
      default:
        break;
    }
  }

 private:
  // A square of the colour named, away from the marker of the player whose move it is.
  static std::optional<std::pair<int, int>> SquareOfColour(Machine& m, const std::string& name) {
    static const char* kNames[] = {"GREEN", "BLUE", "PURPLE", "RED", "ORANGE", "YELLOW"};
    int colour = -1;
    for (int c = 0; c < 6; ++c)
      if (name == kNames[c]) colour = kFirstBoardColour + c;
    for (int j = 0; j < kBoardRows; ++j) {
      for (int i = 0; i < kBoardColumns; ++i) {
        const int x = CellCentreX(i), y = CellCentreY(j);
        if (m.screen().GetPixel(x, y) == colour) return std::pair{x, y};
      }
    }
    return std::nullopt;
  }

  std::string name_ = "ANN";
  std::size_t typed_ = 0;
  bool clicking_ = false;
  uint64_t reads_at_press_ = 0;
};

}  // namespace tob::game::testing
