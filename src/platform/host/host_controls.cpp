/*
 * Carries out the host's own actions on the player's settings and shows the result on the overlay.
 * ApplyHostAction changes the settings first, then copies the aids to the overlay with ApplyAids
 * and puts up a short notice. The settings hold the state: the aids and the sound gain are derived
 * from them each time, not kept here. HelpCard only builds marks and leaves showing them to its
 * caller.
 */
#include "platform/host/host_controls.h"

#include <algorithm>

#include "platform/ega.h"

namespace tob::present {
namespace {

constexpr uint32_t kPanel = 0x000000;
constexpr uint32_t kFrame = 0xFFFFFF;
constexpr uint32_t kText = 0xFFFFFF;
constexpr uint32_t kTitle = 0xFFFF55;

// A line of text on a black panel, centred on the page near its top.
std::vector<OverlayMark> Notice(const std::string& text) {
  // Counts one cell per byte of text. The panel adds 6 pixels on the left and right and 4 above
  // and below.
  const int w = static_cast<int>(text.size()) * kCellWidth;
  const int x = (kScreenWidth - w) / 2, y = 150;
  return {{MarkShape::kPanel, x - 6, y - 4, w + 12, kCellHeight + 8, kPanel, {}},
          {MarkShape::kOutline, x - 6, y - 4, w + 12, kCellHeight + 8, kFrame, {}},
          {MarkShape::kText, x, y, 0, 0, kText, text}};
}

std::string Switched(const char* what, bool on) {
  return std::string(what) + (on ? " on" : " off");
}

std::string SoundNotice(const HostSettings& s) {
  // Muting hides the level in the notice but leaves s.volume alone, so unmuting brings back the
  // same percentage.
  if (s.muted) return "Sound off";
  return "Sound " + std::to_string(s.volume) + "%";
}

}  // namespace

int HostActionKey(HostAction action) {
  switch (action) {
    case HostAction::kHelp:
      return 1;
    case HostAction::kSymbols:
      return 2;
    case HostAction::kHint:
      return 3;
    case HostAction::kPalette:
      return 4;
    case HostAction::kMute:
      return 5;
    case HostAction::kVolumeDown:
      return 6;
    case HostAction::kVolumeUp:
      return 7;
    case HostAction::kReadAloud:
      return 8;
    case HostAction::kChoices:
      return 10;
  }
  // Reached only by a value that is none of the enumerators, since the switch covers them all.
  return 0;
}

// Sets all five aids, not just the one that changed, so it also serves to bring an overlay in line
// with settings in one call.
void ApplyAids(const HostSettings& s, Overlay& overlay) {
  overlay.SetAid(Aid::kSymbols, s.symbols);
  overlay.SetAid(Aid::kHint, s.hint);
  overlay.SetAid(Aid::kPalette, s.palette);
  overlay.SetAid(Aid::kReadAloud, s.read_aloud);
  overlay.SetAid(Aid::kChoices, s.choices);
}

float SoundGain(const HostSettings& s) {
  // The level is clamped here as well, so a setting of 130 gives 1.0 and not 1.3; 35 gives 0.35.
  return s.muted ? 0.0f : static_cast<float>(std::clamp(s.volume, 0, 100)) / 100.0f;
}

void ApplyHostAction(HostAction action, HostSettings& s, Overlay& overlay, double now) {
  std::string said;
  switch (action) {
    case HostAction::kHelp:
      // Returns rather than breaks: the code after the switch would show an empty notice.
      return;
    case HostAction::kSymbols:
      s.symbols = !s.symbols;
      said = Switched("Color symbols", s.symbols);
      break;
    case HostAction::kHint:
      s.hint = !s.hint;
      said = Switched("Hint", s.hint);
      break;
    case HostAction::kPalette:
      s.palette = !s.palette;
      said = Switched("Colors for color-blind eyes", s.palette);
      break;
    case HostAction::kReadAloud:
      s.read_aloud = !s.read_aloud;
      said = Switched("Read aloud", s.read_aloud);
      break;
    case HostAction::kChoices:
      s.choices = !s.choices;
      said = Switched("Choices on screen", s.choices);
      break;
    case HostAction::kMute:
      s.muted = !s.muted;
      said = SoundNotice(s);
      break;
    case HostAction::kVolumeDown:
    case HostAction::kVolumeUp: {
      // Turning the level while muted starts from the level the sound had.
      const int step = action == HostAction::kVolumeUp ? kVolumeStep : -kVolumeStep;
      // At 100 a step up stays at 100, and the notice still says "Sound 100%".
      s.volume = std::clamp(s.volume + step, 0, 100);
      s.muted = false;
      said = SoundNotice(s);
      break;
    }
  }
  ApplyAids(s, overlay);
  ShowNotice(overlay, said, now);
}

void ShowNotice(Overlay& overlay, const std::string& text, double now) {
  // The third argument is an end time, not a length: a notice shown at 10.0 is given 11.5. So now
  // must come from the clock the overlay is run by.
  overlay.SetLayer(OverlayLayer::kNotice, Notice(text), now + kNoticeSeconds);
}

std::vector<OverlayMark> HelpCard(CardHost host) {
  std::vector<const char*> lines = {
      "",
      "To spin: Enter, or click the left button.",
      "Move the marker to the NEAREST square of the",
      "spun color: arrow keys (Home: back to start),",
      "then Space, or click the right button on it.",
      "Each step costs a point. Enter as the first",
      "key spins again, when a spin is left.",
      "Esc, or both buttons together, ends the game.",
      "",
      "F1 this card     F2 color symbols   F3 hint",
      "F4 colors for color-blind eyes",
  };
  if (host == CardHost::kPage) {
    lines.push_back("F6 softer        F7 louder          F8 read aloud");
    lines.push_back("Sound button: on/off   (F5 reloads the page)");
    lines.push_back("Shift+Tab: the page's buttons (then Tab, Enter)");
  } else {
    lines.push_back("F5 sound on/off  F6 softer          F7 louder");
    lines.push_back("F8 read aloud    F10 choices as buttons");
  }
  for (const char* line :
       {"Alt+Enter full screen   F12 picture of the screen", "", "Press any key to go on."}) {
    lines.push_back(line);
  }
  // A fixed width, not measured from the lines: a line of more than 50 characters would run past
  // the text area. Keep new lines within it.
  constexpr int kColumns = 50;
  const int w = kColumns * kCellWidth;
  // The extra row is the title, which is not in lines. The page's card has 11 + 3 + 3 = 17 lines
  // and so 18 rows; the window's has one fewer.
  const int h = static_cast<int>(lines.size() + 1) * kCellHeight;
  // Centred on the screen, then raised by 8 pixels.
  const int x = (kScreenWidth - w) / 2, y = (kScreenHeight - h) / 2 - 8;
  std::vector<OverlayMark> card = {
      {MarkShape::kPanel, x - 12, y - 10, w + 24, h + 20, kPanel, {}},
      {MarkShape::kOutline, x - 12, y - 10, w + 24, h + 20, kFrame, {}},
      {MarkShape::kText, x, y, 0, 0, kTitle, "TOBERICK is paused"},
  };
  // Starts at 1 because the title fills row 0. An empty line adds no mark but still counts as a
  // row, which makes the gaps.
  int row = 1;
  for (const char* line : lines) {
    if (line[0] != '\0')
      card.push_back({MarkShape::kText, x, y + row * kCellHeight, 0, 0, kText, line});
    ++row;
  }
  return card;
}

}  // namespace tob::present
