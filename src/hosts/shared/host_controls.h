#pragma once
// The keys a player's host keeps for itself (the game never uses them): help and pause, the
// aids, and the sound level. Shared by the hosts, so the window and the browser page behave
// alike; each host only maps its own key events to these actions.
#include <string>
#include <vector>

#include "hosts/shared/host_settings.h"
#include "platform/published/host_choices.h"
#include "platform/published/overlay.h"

namespace tob::hosts {

enum class HostAction {
  kHelp,
  kSymbols,
  kHint,
  kPalette,
  kMute,
  kVolumeDown,
  kVolumeUp,
  kReadAloud,
  kChoices,
  kScoreboard,
  kPrinceFaster,  // off, twice, four times as fast, and off again
  kAskBeforeEsc,
};

// F1 help and pause, F2 symbols, F3 hint, F4 colour-blind colours, F5 sound on/off, F6 softer,
// F7 louder, F8 read aloud, F9 scoreboard, F10 the choices as buttons; the number of the F-key,
// 0 for none (those are switched on the aids card).
int HostActionKey(HostAction action);

inline constexpr double kNoticeSeconds = 1.5;

// Carries out an action on the settings and the overlay: an aid switches, the sound level moves
// by a step, and a brief notice says what changed. kHelp changes nothing here: the host pauses.
// With the game's choices given, sound asked for (F5 while not muted, a level turned) also turns
// on the game's own sound when the setup was told "no", so that the notice says what is heard.
void ApplyHostAction(HostAction action, HostSettings& settings, Overlay& overlay, double now,
                     HostChoices* choices = nullptr);

// A brief notice on the overlay, as the host's keys give.
void ShowNotice(Overlay& overlay, const std::string& text, double now);

// The aids as the settings have them, and the computer's pace when the game's choices are given.
void ApplyAids(const HostSettings& settings, Overlay& overlay, HostChoices* choices = nullptr);

// What the notice of an action says, as ApplyHostAction shows it.
std::string SoundNotice(const HostSettings& settings, const HostChoices* choices);

// The sound's gain, 0..1: the level, or 0 when muted.
float SoundGain(const HostSettings& settings);

// Where the help card is shown: the keys of the sound differ. In the browser F5 reloads the
// page, so the page's Sound button turns the sound on and off there.
enum class CardHost { kWindow, kPage };

// The help card shown while the game is paused: the goal, a turn in four steps, the surprises
// and required colours, then the host's keys and aids. A on it opens the aids card.
std::vector<OverlayMark> HelpCard(CardHost host = CardHost::kWindow);
inline constexpr char kAidsCardKey = 'a';

// A card centred on the page: a title and lines of text (empty lines leave a row) on a framed
// black panel. Line i (from 0) lies at page row CardTop + (i + 1) * 14.
std::vector<OverlayMark> Card(const std::string& title, const std::vector<std::string>& lines);
int CardTop(std::size_t line_count);

// Asked before a game ends by closing the window (or, when the player chose so, by Esc or both
// buttons): Y ends it, any other key goes on.
std::vector<OverlayMark> EndGameQuestion();

}  // namespace tob::hosts
