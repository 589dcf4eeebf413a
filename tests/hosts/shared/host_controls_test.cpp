// The host's own keys: what each does to the settings, the overlay and the sound.
#include "hosts/shared/host_controls.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/screen/ega.h"

namespace tob::hosts {
namespace {

// The tests press the host's keys through ApplyHostAction and compare what each press left behind:
// the changed HostSettings, the aids switched on in the Overlay, and the notice text. NoticeText
// takes the first text mark of the notice layer and gives an empty string when there is none, so a
// missing notice shows up as a failed comparison. Where an action has to reach the game, a
// HostChoices goes along, with callbacks or a pace field the test can watch. The help card is
// built by itself and checked for wording and fit.
std::string NoticeText(const Overlay& overlay) {
  for (const OverlayMark& m : overlay.layer(OverlayLayer::kNotice)) {
    if (m.shape == MarkShape::kText) return m.text;
  }
  return "";
}

TEST(HostControls, TheSoundLevelStaysInRangeAndTurningItEndsTheMute) {
  // Volume moves in steps of ten and stops at 0 and 100, so 100 with volume up stays 100. A volume
  // key pressed while muted both moves the level and ends the mute: 50 becomes 60 and is heard.
  // Muting leaves the level alone, which is why the second mute press can return to 50%.
  const struct {
    int volume;
    bool muted;
    HostAction action;
    int volume_after;
    bool muted_after;
    const char* notice;
  } cases[] = {
      {100, false, HostAction::kVolumeUp, 100, false, "Sound 100%"},
      {0, false, HostAction::kVolumeDown, 0, false, "Sound 0%"},
      {50, false, HostAction::kVolumeDown, 40, false, "Sound 40%"},
      {50, true, HostAction::kVolumeUp, 60, false, "Sound 60%"},
      {50, false, HostAction::kMute, 50, true, "Sound off"},
      {50, true, HostAction::kMute, 50, false, "Sound 50%"},
  };
  for (const auto& c : cases) {
    HostSettings s;
    s.volume = c.volume;
    s.muted = c.muted;
    Overlay overlay;
    ApplyHostAction(c.action, s, overlay, 10.0);
    EXPECT_EQ(s.volume, c.volume_after) << c.notice;
    EXPECT_EQ(s.muted, c.muted_after) << c.notice;
    EXPECT_EQ(NoticeText(overlay), c.notice);
    // Gain is the level as a fraction, 40 giving 0.4, and zero while muted although the volume
    // field keeps its number.
    EXPECT_FLOAT_EQ(SoundGain(s), s.muted ? 0.0f : s.volume / 100.0f);
    // The action happened at time 10.0, so the notice's last moment lies just before 10.0 +
    // kNoticeSeconds; at that exact time it is already gone.
    EXPECT_TRUE(overlay.LayerShown(OverlayLayer::kNotice, 10.0 + kNoticeSeconds - 0.01));
    EXPECT_FALSE(overlay.LayerShown(OverlayLayer::kNotice, 10.0 + kNoticeSeconds));
  }
}

TEST(HostControls, EachAidHasItsKeyAndHelpChangesNothing) {
  HostSettings s;
  Overlay overlay;
  ApplyHostAction(HostAction::kPalette, s, overlay, 0);
  EXPECT_TRUE(s.palette);
  EXPECT_TRUE(overlay.aid(Aid::kPalette));
  EXPECT_FALSE(overlay.aid(Aid::kSymbols));
  // The same action switches the aid back off. Setting and overlay have to move together, or the
  // saved choice would disagree with the picture.
  ApplyHostAction(HostAction::kPalette, s, overlay, 0);
  EXPECT_FALSE(overlay.aid(Aid::kPalette));
  const HostSettings before = s;
  ApplyHostAction(HostAction::kHelp, s, overlay, 0);
  EXPECT_EQ(s, before);
  // F1..F10, each once.
  std::set<int> keys;
  for (auto a : {HostAction::kHelp, HostAction::kSymbols, HostAction::kHint, HostAction::kPalette,
                 HostAction::kMute, HostAction::kVolumeDown, HostAction::kVolumeUp,
                 HostAction::kReadAloud, HostAction::kChoices, HostAction::kScoreboard}) {
    // The set drops duplicates, so two actions sharing a key would leave fewer than the ten
    // numbers expected below.
    keys.insert(HostActionKey(a));
  }
  EXPECT_EQ(keys, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  ApplyHostAction(HostAction::kReadAloud, s, overlay, 0);
  EXPECT_TRUE(s.read_aloud && overlay.aid(Aid::kReadAloud));
  ApplyHostAction(HostAction::kChoices, s, overlay, 0);
  EXPECT_TRUE(s.choices && overlay.aid(Aid::kChoices));

  ApplyHostAction(HostAction::kScoreboard, s, overlay, 0);
  EXPECT_TRUE(overlay.aid(Aid::kScoreboard));
  EXPECT_EQ(NoticeText(overlay), "Scores on");
}

// After "no" at the setup's sound question the game is silent whatever the window's level: F5,
// F6 and F7 then turn the game's sound on, and every notice says what will be heard.
TEST(HostControls, SoundAskedForAfterNoAtTheSetupTurnsTheGamesSoundOn) {
  // With the game silent, the mute key turns sound on instead of muting, whatever the window's own
  // mute says. Volume down still takes its step, so the default 100 becomes 90. The symbols row is
  // the counter-example: an action that isn't about sound must leave the game silent.
  const struct {
    bool muted;
    HostAction action;
    bool game_sound_after;
    bool muted_after;
    const char* notice;
  } cases[] = {
      {false, HostAction::kMute, true, false, "Sound 100%"},
      {true, HostAction::kMute, true, false, "Sound 100%"},
      {false, HostAction::kVolumeDown, true, false, "Sound 90%"},
      {true, HostAction::kVolumeUp, true, false, "Sound 100%"},
      {false, HostAction::kSymbols, false, false, "Color symbols on"},
  };
  for (const auto& c : cases) {
    HostSettings s;
    s.muted = c.muted;
    Overlay overlay;
    bool game_sound = false;
    HostChoices choices;
    // Both callbacks share one flag by reference, so a notice worded after the switch sees the new
    // state. The flag is declared before choices and lives as long as it does.
    choices.game_sound_on = [&] { return game_sound; };
    choices.turn_game_sound_on = [&] { game_sound = true; };
    // The settings alone would say 100% in the unmuted rows; the game's silence has to win.
    EXPECT_EQ(SoundNotice(s, &choices), "Sound off") << "nothing is heard yet";
    ApplyHostAction(c.action, s, overlay, 0, &choices);
    EXPECT_EQ(game_sound, c.game_sound_after) << c.notice;
    EXPECT_EQ(s.muted, c.muted_after) << c.notice;
    EXPECT_EQ(NoticeText(overlay), c.notice);
  }
  // With the game's sound on, F5 mutes as ever.
  HostSettings s;
  Overlay overlay;
  HostChoices choices;
  // The callback that turns sound on stays unset, since a game already heard gives the mute key no
  // reason to use it.
  choices.game_sound_on = [] { return true; };
  ApplyHostAction(HostAction::kMute, s, overlay, 0, &choices);
  EXPECT_TRUE(s.muted);
  EXPECT_EQ(NoticeText(overlay), "Sound off");
}

TEST(HostControls, ThePrincesPaceGoesTwiceFourTimesAndBackAndReachesTheGame) {
  HostSettings s;
  Overlay overlay;
  HostChoices choices;
  // The settings carry over from press to press: from the starting pace 1 to 2, then 4, then back
  // to 1. The notice checked after the loop therefore belongs to the return to 1.
  const int paces[] = {2, 4, 1};
  for (int pace : paces) {
    ApplyHostAction(HostAction::kPrinceFaster, s, overlay, 0, &choices);
    EXPECT_EQ(s.prince_pace, pace);
    EXPECT_EQ(choices.computer_pace, pace);
  }
  EXPECT_EQ(NoticeText(overlay), "Prince plays at his own pace");
}

TEST(HostControls, TheHelpCardNamesTheSoundControlsOfItsHost) {
  const struct {
    CardHost host;
    const char* has;
    const char* lacks;
  } cases[] = {
      {CardHost::kWindow, "F5 sound on/off", "Sound button"},
      {CardHost::kWindow, "F8 read aloud", "Sound button"},
      {CardHost::kPage, "Sound button: on/off", "F5 sound"},
      {CardHost::kPage, "Shift+Tab: the page's buttons", "F5 sound"},
  };
  for (const auto& c : cases) {
    const std::vector<OverlayMark> card = HelpCard(c.host);
    ASSERT_FALSE(card.empty());
    const OverlayMark& panel = card.front();
    // The bounds below are measured from this first mark, so a card that starts with anything else
    // ends the test here.
    ASSERT_EQ(panel.shape, MarkShape::kPanel);
    std::string text;
    for (const OverlayMark& m : card) {
      if (m.shape != MarkShape::kText) continue;
      // The newline keeps neighbouring lines from joining into a phrase that no single line
      // contains.
      text += m.text + "\n";
      // Every line lies on the panel, which lies on the page.
      EXPECT_LE(m.x + static_cast<int>(m.text.size()) * kCellWidth, panel.x + panel.w) << m.text;
      EXPECT_LE(m.y + kCellHeight, panel.y + panel.h) << m.text;
    }
    EXPECT_GE(panel.x, 0);
    EXPECT_GE(panel.y, 0);
    EXPECT_LE(panel.x + panel.w, kScreenWidth);
    EXPECT_LE(panel.y + panel.h, kScreenHeight);
    EXPECT_NE(text.find(c.has), std::string::npos) << text;
    // A card naming the other host's controls would send the player to a key or button that isn't
    // there.
    EXPECT_EQ(text.find(c.lacks), std::string::npos) << text;
    EXPECT_NE(text.find("F6 softer"), std::string::npos) << text;
    // It teaches: the goal, a turn, the surprises, and where the aids are.
    for (const char* part : {"castle", "NEAREST", "refused", "SURPRISES", "REQUIRED COLOR",
                             "F3 hint", "F9 scores", "aids"}) {
      EXPECT_NE(text.find(part), std::string::npos) << part;
    }
  }
}

}  // namespace
}  // namespace tob::hosts
