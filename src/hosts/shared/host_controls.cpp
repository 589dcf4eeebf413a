/*
 * Carries out the host's actions and builds the notices and text cards shown over the picture.
 * ApplyHostAction changes HostSettings first, then ApplyAids passes the settings to the overlay
 * and the game's choices, and ShowNotice puts up a line saying what changed. Sound can be off in
 * two places, the player's mute and the game's own switch, so the sound actions deal with both.
 * choices may be null; the game's side is then left out.
 */
#include "hosts/shared/host_controls.h"

#include <algorithm>

#include "platform/screen/ega.h"

namespace tob::hosts {
namespace {

constexpr uint32_t kPanel = 0x000000;
constexpr uint32_t kFrame = 0xFFFFFF;
constexpr uint32_t kText = 0xFFFFFF;
constexpr uint32_t kTitle = 0xFFFF55;

// A line of text on a black panel, centred on the page near its top.
std::vector<OverlayMark> Notice(const std::string& text) {
  // Counts one cell per byte of text, so the centring holds for single-byte characters. The frame
  // leaves 6 pixels at the sides and 4 above and below.
  const int w = static_cast<int>(text.size()) * kCellWidth;
  const int x = (kScreenWidth - w) / 2, y = 150;
  return {{MarkShape::kPanel, x - 6, y - 4, w + 12, kCellHeight + 8, kPanel, {}},
          {MarkShape::kOutline, x - 6, y - 4, w + 12, kCellHeight + 8, kFrame, {}},
          {MarkShape::kText, x, y, 0, 0, kText, text}};
}

std::string Switched(const char* what, bool on) {
  return std::string(what) + (on ? " on" : " off");
}

std::string PaceNotice(int pace) {
  return pace == 1 ? "Prince plays at his own pace"
                   : "Prince plays " + std::to_string(pace) + " times faster";
}

void TurnGameSoundOn(HostChoices* choices) {
  // Does nothing without choices, when the game's sound is already on, or when no
  // turn_game_sound_on is set.
  if (choices && choices->GameSoundOff() && choices->turn_game_sound_on) {
    choices->turn_game_sound_on();
  }
}

}  // namespace

std::string SoundNotice(const HostSettings& s, const HostChoices* choices) {
  if (s.muted || (choices && choices->GameSoundOff())) return "Sound off";
  return "Sound " + std::to_string(s.volume) + "%";
}

// Gives the number of the function key, as 3 for F3, or 0 for an action that has none.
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
    case HostAction::kScoreboard:
      return 9;
    case HostAction::kPrinceFaster:
    case HostAction::kAskBeforeEsc:
      return 0;
  }
  return 0;
}

void ApplyAids(const HostSettings& s, Overlay& overlay, HostChoices* choices) {
  overlay.SetAid(Aid::kSymbols, s.symbols);
  overlay.SetAid(Aid::kHint, s.hint);
  overlay.SetAid(Aid::kPalette, s.palette);
  overlay.SetAid(Aid::kReadAloud, s.read_aloud);
  overlay.SetAid(Aid::kChoices, s.choices);
  overlay.SetAid(Aid::kScoreboard, s.scoreboard);
  // Paces other than 2 and 4 become 1 here, so a stored 3 plays at 1; the setting itself is left
  // as it is.
  if (choices)
    choices->computer_pace = s.prince_pace == 2 || s.prince_pace == 4 ? s.prince_pace : 1;
}

float SoundGain(const HostSettings& s) {
  // Volume 40 gives 0.4; a value outside 0 to 100 is cut first, so the gain stays between 0 and 1.
  return s.muted ? 0.0f : static_cast<float>(std::clamp(s.volume, 0, 100)) / 100.0f;
}

void ApplyHostAction(HostAction action, HostSettings& s, Overlay& overlay, double now,
                     HostChoices* choices) {
  std::string said;
  switch (action) {
    case HostAction::kHelp:
      // Help alters no setting, so it returns before the apply and the notice; putting up the card
      // is left to the caller.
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
      // Sound that is off either way, the player's or the game's, comes on.
      if (s.muted || (choices && choices->GameSoundOff())) {
        s.muted = false;
        TurnGameSoundOn(choices);
      } else {
        s.muted = true;
      }
      // Read after the switch, so the text reports the state reached: still "Sound off" if the
      // game's sound did not come on.
      said = SoundNotice(s, choices);
      break;
    case HostAction::kVolumeDown:
    case HostAction::kVolumeUp: {
      // Turning the level while muted starts from the level the sound had.
      const int step = action == HostAction::kVolumeUp ? kVolumeStep : -kVolumeStep;
      // The sum is cut to 0 to 100, so a step past either end stops there and still unmutes.
      s.volume = std::clamp(s.volume + step, 0, 100);
      s.muted = false;
      TurnGameSoundOn(choices);
      said = SoundNotice(s, choices);
      break;
    }
    case HostAction::kScoreboard:
      s.scoreboard = !s.scoreboard;
      said = Switched("Scores", s.scoreboard);
      break;
    case HostAction::kPrinceFaster:
      // Goes 1, 2, 4 and back to 1; any other value also returns to 1.
      s.prince_pace = s.prince_pace == 1 ? 2 : s.prince_pace == 2 ? 4 : 1;
      said = PaceNotice(s.prince_pace);
      break;
    case HostAction::kAskBeforeEsc:
      s.ask_before_esc = !s.ask_before_esc;
      said = Switched("Ask before Esc ends the game:", s.ask_before_esc);
      break;
  }
  // Passes on all the aids, not just the one changed, and must follow the switch because it reads
  // the new settings.
  ApplyAids(s, overlay, choices);
  ShowNotice(overlay, said, now);
}

void ShowNotice(Overlay& overlay, const std::string& text, double now) {
  overlay.SetLayer(OverlayLayer::kNotice, Notice(text), now + kNoticeSeconds);
}

std::vector<OverlayMark> HelpCard(CardHost host) {
  // What the game is, a turn in four steps, the two kinds of surprise, then this host's keys.
  std::vector<const char*> lines = {
      "GOAL: be the first to reach King Toberick's castle gate.",
      "A TURN",
      " 1 Spin: Enter, or click the left button.",
      " 2 Find the NEAREST square of the spun color, in steps as",
      "   the game counts them (F3 frames every square it takes).",
      " 3 Go there: arrow keys (Home: back), then Space, or click",
      "   the right button on it. Each step costs a point.",
      " 4 A square refused costs nothing: try another. When none",
      "   will do, the turn is over. Enter first: spin again.",
      "SURPRISES: 13 squares hide luck or bad luck for turns.",
      "REQUIRED COLOR: after some, spin that color to move on.",
      "Esc, or both buttons together, ends the game.",
      "",
      "F1 this card   F2 color symbols   F3 hint   F9 scores",
      "F4 colors for color-blind eyes",
  };
  // The page's card names a sound button because F5 reloads the page there; it comes to 22 lines
  // against 21 for the other.
  if (host == CardHost::kPage) {
    lines.push_back("F6 softer   F7 louder   F8 read aloud");
    lines.push_back("Sound button: on/off   (F5 reloads the page)");
    lines.push_back("Shift+Tab: the page's buttons (then Tab, Enter)");
  } else {
    lines.push_back("F5 sound on/off   F6 softer   F7 louder");
    lines.push_back("F8 read aloud     F10 choices as buttons");
  }
  for (const char* line : {"Alt+Enter full screen   F12 picture of the screen", "",
                           "A: the aids card (a faster Prince, ask before Esc ...)",
                           "Press A for the aids, any other key to go on."}) {
    lines.push_back(line);
  }
  return Card("TOBERICK is paused", {lines.begin(), lines.end()});
}

std::vector<OverlayMark> EndGameQuestion() {
  return Card("End the game?", {"", "Y: yes, end it.   Any other key: go on playing."});
}

int CardTop(std::size_t line_count) {
  const int h = static_cast<int>(line_count + 1) * kCellHeight;
  // A height of 200 gives (350 - 200) / 2 - 4 = 71. One of 340 would give 1 and is raised to 10,
  // which keeps the panel's edge, 8 pixels higher, on the page.
  return std::max(10, (kScreenHeight - h) / 2 - 4);
}

std::vector<OverlayMark> Card(const std::string& title, const std::vector<std::string>& lines) {
  std::size_t columns = title.size();
  // The longest line or the title sets the width, and all text starts at the same left edge.
  for (const std::string& line : lines) columns = std::max(columns, line.size());
  const int w = static_cast<int>(columns) * kCellWidth;
  const int h = static_cast<int>(lines.size() + 1) * kCellHeight;
  const int x = (kScreenWidth - w) / 2, y = CardTop(lines.size());
  std::vector<OverlayMark> card = {
      {MarkShape::kPanel, x - 10, y - 8, w + 20, h + 16, kPanel, {}},
      {MarkShape::kOutline, x - 10, y - 8, w + 20, h + 16, kFrame, {}},
      {MarkShape::kText, x, y, 0, 0, kTitle, title},
  };
  // Row 0 is the title's, which is why the heights count one line more than the list.
  int row = 1;
  for (const std::string& line : lines) {
    if (!line.empty())
      card.push_back({MarkShape::kText, x, y + row * kCellHeight, 0, 0, kText, line});
    // Counted for an empty line too, which gets no mark but keeps its row as a gap.
    ++row;
  }
  return card;
}

}  // namespace tob::hosts
