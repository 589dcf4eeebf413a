#include "hosts/shared/host_shell.h"

#include <algorithm>
#include <utility>

#include "hosts/shared/host_timing.h"
#include "platform/input/keyboard.h"

namespace tob::hosts {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// A hidden page sleeps until it is shown; the page's event wakes it.
constexpr int kHiddenLookMs = 3600 * 1000;

// The F-keys the game never uses belong to the host: help and pause, the aids, the sound.
constexpr HostAction kHostKeys[] = {
    HostAction::kHelp,    HostAction::kSymbols,    HostAction::kHint,     HostAction::kPalette,
    HostAction::kMute,    HostAction::kVolumeDown, HostAction::kVolumeUp, HostAction::kReadAloud,
    HostAction::kChoices, HostAction::kScoreboard};

}  // namespace

HostShell::HostShell(ShellAdapter& adapter, ShellOptions options)
    : adapter_(adapter), options_(options) {
  if (!options_.real_time) options_.choice_band = false;
}

void HostShell::UseSettings(const HostSettings& settings, SettingsFile* file, bool greet) {
  settings_ = settings;
  settings_file_ = file;
  settings_given_ = true;
  greet_ = greet;
}

void HostShell::SaveSettings() {
  if (settings_file_) settings_file_->Save(settings_);
}

void HostShell::RemoveViewer(ShellViewer* viewer) {
  viewers_.erase(std::remove(viewers_.begin(), viewers_.end(), viewer), viewers_.end());
}

void HostShell::Start(Machine& machine) {
  started_ = true;
  if (!settings_given_) return;
  ApplyAids(settings_, machine.overlay(), &machine.host_choices());
  if (!greet_) return;
  greet_ = false;
  if (Hold(machine, MakeAidsCard(true))) throw ProgramExit{0};
  if (settings_file_) settings_file_->Save(settings_, true);  // the card greets a first start only
}

void HostShell::Idle(Machine& machine) {
  machine_ = &machine;
  if (!started_) Start(machine);
  adapter_.Poll(machine);
  Settle(machine);
  if (const std::optional<uint8_t> flags = adapter_.ShiftFlags()) {
    machine.keyboard().SetShiftFlags(*flags | (insert_on_ ? shiftbit::kInsert : uint8_t{0}));
  }
  const OfferedChoices::Change change = choices_.Follow(machine);
  if (change.band && options_.choice_band) shown_.RedrawWhole();
  if (change.list) {
    adapter_.ChoicesChanged(machine);
    for (ShellViewer* viewer : viewers_) viewer->ChoicesOffered(machine);
  }
  if (adapter_.PlansSpeech(machine)) adapter_.Say(machine, speech_.Update(machine, Now()));
  adapter_.Tend(machine);
  if (!options_.real_time) {
    adapter_.Wait(machine, 0, false);
    return;
  }

  std::vector<OverlayMark> marks = ShownMarks(machine.screen(), machine.overlay(), Now());
  const bool band_stale = options_.choice_band && choices_.band_on() && choices_.band_dirty();
  const bool changed = band_stale || shown_.Changed(machine, marks, CurrentExtras(machine, Now()));
  const double since = Now() - shown_.last_shown();
  if (changed && since >= kFrameSeconds) Present(machine, std::move(marks));

  // Sleep until something can happen: an input event, what the program can next see change,
  // the next frame when a picture is waiting, a click held for the program's next look (which
  // comes without an event to wake the host), or what the host waits for itself.
  const double now = Now();
  double deadline = MachineWakeDeadline(machine, now);
  const bool want_frame = changed && since < kFrameSeconds;
  if (want_frame) deadline = std::min(deadline, shown_.last_shown() + kFrameSeconds);
  if (buttons_.latched()) deadline = now;
  deadline = adapter_.WakeBy(machine, deadline, now);
  adapter_.Wait(machine, deadline - now, want_frame);
}

void HostShell::OnTone(const ToneEvent& tone) {
  adapter_.PlayTone(tone);
  for (ShellViewer* viewer : viewers_) viewer->Tone(tone);
}

// Only the part of the picture that changed is drawn again and sent (the adapter asks
// FindDirty): a blinking cursor costs a few hundred pixels a blink, not a frame.
void HostShell::Present(Machine& machine, std::vector<OverlayMark> marks) {
  // Other display colours are drawn over a whole new picture.
  presenter_.SetColourSwaps(machine.overlay().ActiveSwaps());
  ShownFrame frame;
  frame.marks = &marks;
  frame.extras = CurrentExtras(machine, Now());
  frame.redraw = shown_.redraw();
  frame.resend = shown_.resend();
  frame.band_on = options_.choice_band && choices_.band_on();
  frame.band_dirty = choices_.band_dirty();
  frame.page_changed = machine.screen().changed();
  adapter_.Present(machine, frame);
  for (ShellViewer* viewer : viewers_) viewer->Shown(machine, frame);
  if (frame.band_on) choices_.BandDrawn();
  shown_.Shown(machine, std::move(marks), frame.extras, Now());
}

void HostShell::Settle(Machine& machine) {
  machine_ = &machine;
  if (quit_) throw ProgramExit{0};
  // At once, not at the next pass: the program may read the buttons before it idles again.
  GiveButtons(machine);
  bool held = false;
  if (end_ask_ != EndAsk::kNone) {
    AskBeforeEnding(machine);
    held = true;
  }
  if (pause_requested_) {
    pause_requested_ = false;
    if (Hold(machine, MakeHelpCard())) throw ProgramExit{0};
    held = true;
  }
  if (hidden_) {
    Hold(machine, nullptr);
    held = true;
  }
  if (held) GiveButtons(machine);
}

// Closing the window during a game, or (when the player asked for it) Esc or both buttons, ends
// it only after a Y on the overlay; anything else goes on as if nothing had been pressed.
void HostShell::AskBeforeEnding(Machine& machine) {
  const EndAsk asked = end_ask_;
  end_ask_ = EndAsk::kNone;
  if (!Hold(machine, MakeEndQuestion())) {
    held_esc_.reset();
    return;
  }
  switch (asked) {
    case EndAsk::kClose:
      throw ProgramExit{0};
    case EndAsk::kEsc:
      // The game ends itself, by its own rule for Esc.
      if (held_esc_) machine.keyboard().PushChar(held_esc_->code);
      held_esc_.reset();
      break;
    case EndAsk::kButtons:
      buttons_.Press(3, machine.mouse());
      GiveButtons(machine);
      break;
    case EndAsk::kNone:
      break;
  }
}

void HostShell::GiveButtons(Machine& machine) {
  const std::optional<uint16_t> held = adapter_.ButtonsHeld();
  if (!held) return;
  uint16_t down = buttons_.Held(*held);
  if ((down & 3) == 3 && AskFirst() && machine.host_choices().game_in_play &&
      end_ask_ == EndAsk::kNone) {
    // Both buttons end the game: held back from it until the question is answered.
    buttons_.Swallow(3);
    buttons_.Drop(3);
    down &= static_cast<uint16_t>(~3u);
    end_ask_ = EndAsk::kButtons;
  }
  buttons_.Give(down, machine.mouse());
}

bool HostShell::AskFirst() const { return settings_.ask_before_esc; }

bool HostShell::TakeHostKey(const KeyPress& key) {
  if (key.modified) return false;
  for (const HostAction action : kHostKeys) {
    // In the browser F5 reloads the page; the page's Sound button mutes there.
    if (action == HostAction::kMute && options_.card_host == CardHost::kPage) continue;
    const int f = HostActionKey(action);
    if (f <= 0 || static_cast<int>(key.key) != static_cast<int>(HostKey::kF1) + f - 1) continue;
    // Holding a volume key turns on; holding a switch does not flicker it.
    const bool volume = action == HostAction::kVolumeDown || action == HostAction::kVolumeUp;
    if (key.repeat && !volume) return true;
    if (action == HostAction::kHelp) {
      RequestPause();
      return true;
    }
    ApplyAction(action);
    return true;
  }
  return false;
}

void HostShell::ApplyAction(HostAction action) {
  Machine& machine = *machine_;
  ApplyHostAction(action, settings_, machine.overlay(), Now(), &machine.host_choices());
  adapter_.SettingsChanged(settings_);
  SaveSettings();
}

void HostShell::ApplyFromCard(HostAction action) {
  ApplyAction(action);
  machine_->overlay().ClearLayer(OverlayLayer::kNotice);  // the card itself shows the change
}

void HostShell::OnKey(const KeyPress& key) {
  if (holding()) {
    if (card_ && !card_done_ && !key.repeat) CardInput(card_->OnKey(key, *this));
    return;  // the key is the host's: the game does not see it
  }
  Machine& machine = *machine_;
  if (TakeHostKey(key)) return;
  if (key.key == HostKey::kInsert || (key.key == HostKey::kKeypad0 && !key.mods.num_lock)) {
    insert_on_ = !insert_on_;
  }
  const std::optional<BiosKey> bios = TranslateKeyDown(key.key, key.symbol, key.mods);
  if (!bios) return;
  if (!bios->extended && bios->code == 27 && AskFirst() && machine.host_choices().game_in_play &&
      !key.repeat) {
    held_esc_ = bios;
    end_ask_ = EndAsk::kEsc;
    return;
  }
  if (bios->extended) {
    machine.keyboard().PushExtended(bios->code);
  } else {
    machine.keyboard().PushChar(bios->code);
  }
}

void HostShell::OnCharacter(uint8_t cp437) {
  if (holding() || cp437 == 0) return;
  machine_->keyboard().PushChar(cp437);
}

void HostShell::OnPress(const ButtonPress& press) {
  if (holding()) {
    // The click that ends a card is the host's, until it is let go.
    buttons_.Swallow(press.buttons | adapter_.ButtonsHeld().value_or(0));
    if (card_ && !card_done_) CardInput(card_->OnClick(press.on_page, *this));
    return;
  }
  if (!press.buttons) return;
  if (press.on_band) {
    // A press on the band is the host's: a choice's key, and no click for the game (between
    // the buttons too: the band is no part of the board).
    choices_.PressAt(machine_->keyboard(), press.on_band->x, press.on_band->y);
    buttons_.Swallow(press.buttons);
    return;
  }
  buttons_.Press(press.buttons, machine_->mouse());
}

void HostShell::OnClose() {
  Machine& machine = *machine_;
  if (holding() && card_ && !card_done_) {
    // Closing the window again while asked, or outside a game, ends it.
    if (card_->asks_to_end() || !machine.host_choices().game_in_play) {
      card_yes_ = true;
      card_done_ = true;
    } else {
      card_ = MakeEndQuestion();
      ShowCard();
    }
    return;
  }
  // During a game the window asks first.
  if (machine.host_choices().game_in_play) {
    end_ask_ = EndAsk::kClose;
  } else {
    quit_ = true;
  }
}

void HostShell::Choose(int index, uint64_t list) {
  if (holding()) return;
  choices_.Choose(*machine_, index, list);
}

void HostShell::RequestPause() {
  if (!holding()) pause_requested_ = true;
}

void HostShell::SetHidden(bool hidden) { hidden_ = hidden; }

void HostShell::CardInput(CardReply reply) {
  switch (reply.kind) {
    case CardReply::kRedraw:
      ShowCard();
      break;
    case CardReply::kDone:
      card_done_ = true;
      break;
    case CardReply::kYes:
      card_yes_ = true;
      card_done_ = true;
      break;
    case CardReply::kOpen:
      card_ = std::move(reply.next);
      ShowCard();
      break;
  }
}

void HostShell::ShowCard() {
  machine_->overlay().SetLayer(OverlayLayer::kCard, card_->Marks(*this));
  shown_.RedrawWhole();
}

// A card over the picture (or, for a hidden page, none), with the game and its clock held until
// it is done with. Held, the program makes no sound and the computer's turn stands still.
bool HostShell::Hold(Machine& machine, std::unique_ptr<HeldCard> card) {
  machine_ = &machine;
  clock_.Hold(adapter_.Seconds());
  const bool with_card = card != nullptr;
  card_ = std::move(card);
  card_done_ = false;
  card_yes_ = false;
  if (with_card) {
    // A notice still showing would lie over the card, its time standing still with the clock.
    machine.overlay().ClearLayer(OverlayLayer::kNotice);
    ShowCard();
  }
  shown_.RedrawWhole();
  while (with_card ? !card_done_ : hidden_) {
    if (!hidden_ && options_.real_time) {
      std::vector<OverlayMark> marks = ShownMarks(machine.screen(), machine.overlay(), Now());
      if (shown_.Changed(machine, marks, CurrentExtras(machine, Now()))) {
        Present(machine, std::move(marks));
      }
    }
    adapter_.WaitForInput(machine, hidden_ ? kHiddenLookMs : options_.hold_look_ms);
  }
  const bool yes = card_yes_;
  if (with_card) {
    machine.overlay().ClearLayer(OverlayLayer::kCard);
    card_.reset();
    adapter_.CardClosed();
  }
  clock_.Release(adapter_.Seconds());
  shown_.RedrawWhole();
  return yes;
}

}  // namespace tob::hosts
