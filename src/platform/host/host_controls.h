#pragma once
// The keys a player's host keeps for itself (the game never uses them): help and pause, the
// aids, and the sound level. Shared by the hosts, so the window and the browser page behave
// alike; each host only maps its own key events to these actions.
#include <string>
#include <vector>

#include "platform/host/host_settings.h"
#include "platform/overlay.h"

namespace tob::present {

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
};

// F1 help and pause, F2 symbols, F3 hint, F4 colour-blind colours, F5 sound on/off, F6 softer,
// F7 louder, F8 read aloud, F10 the choices as buttons; the number of the F-key, 0 for none.
int HostActionKey(HostAction action);

inline constexpr double kNoticeSeconds = 1.5;

// Carries out an action on the settings and the overlay: an aid switches, the sound level moves
// by a step, and a brief notice says what changed. kHelp changes nothing here: the host pauses.
void ApplyHostAction(HostAction action, HostSettings& settings, Overlay& overlay, double now);

// A brief notice on the overlay, as the host's keys give.
void ShowNotice(Overlay& overlay, const std::string& text, double now);

// The aids as the settings have them.
void ApplyAids(const HostSettings& settings, Overlay& overlay);

// The sound's gain, 0..1: the level, or 0 when muted.
float SoundGain(const HostSettings& settings);

// Where the help card is shown: the keys of the sound differ. In the browser F5 reloads the
// page, so the page's Sound button turns the sound on and off there.
enum class CardHost { kWindow, kPage };

// The help card shown while the game is paused: the game's keys, the host's keys, the rules in
// short.
std::vector<OverlayMark> HelpCard(CardHost host = CardHost::kWindow);

}  // namespace tob::present
