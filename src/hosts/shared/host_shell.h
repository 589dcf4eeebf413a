#pragma once
// The host logic that touches no system, once for every host: the game's clock held while a card
// is up (the help card and pause, the aids card and its keys, the question before a game ends),
// the host's own keys and the aids they switch, the choices offered as buttons, what read-aloud
// says, the mouse button latch, and what was shown and which boxes of it changed. A host is a
// thin adapter under it (ShellAdapter): it turns its system's events into the shell's input
// (OnKey, OnPress, OnClose ...) and shows, sounds and says what the shell gives it.
//
// Machine::Idle() comes to HostShell::Idle(), which takes the input that came, holds the game
// with a card when asked to, follows the choices and the speech, presents a changed picture
// (at most once a frame) and lets the adapter wait until something can happen.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "hosts/shared/bios_keys.h"
#include "hosts/shared/button_latch.h"
#include "hosts/shared/frame_presenter.h"
#include "hosts/shared/held_cards.h"
#include "hosts/shared/host_controls.h"
#include "hosts/shared/host_settings.h"
#include "hosts/shared/offered_choices.h"
#include "hosts/shared/pause_clock.h"
#include "hosts/shared/shell_adapter.h"
#include "hosts/shared/shell_input.h"
#include "hosts/shared/shown_picture.h"
#include "hosts/shared/spoken_words.h"
#include "platform/machine.h"

namespace tob::hosts {

struct ShellOptions {
  // Where the help card is shown (on a page, F5 is the browser's, not the host's).
  CardHost card_host = CardHost::kWindow;
  // A host on real time shows a picture and waits; one on a virtual clock (headless) does
  // neither: its adapter's Wait lets a tick pass.
  bool real_time = true;
  // How long a held game waits for input between looks at the picture (a window shown again).
  int hold_look_ms = 100;
  // The host draws the choices' band below the picture itself (a page shows them its own way).
  bool choice_band = false;
};

class HostShell final : private CardHolder {
 public:
  HostShell(ShellAdapter& adapter, ShellOptions options);

  // The player's settings: applied to the game at the first pass, kept in file (when given)
  // at every change, and on a first start (greet) the aids card greets the player first.
  void UseSettings(const HostSettings& settings, SettingsFile* file, bool greet);

  // What the host's Host gives the machine.
  double Now() const { return clock_.Now(adapter_.Seconds()); }
  void Idle(Machine& machine);
  void OnTone(const ToneEvent& tone);

  // Input, from the adapter. A key or a click while a card is up is the card's.
  void OnKey(const KeyPress& key);
  void OnCharacter(uint8_t cp437);
  void OnPress(const ButtonPress& press);
  // The window is being closed: during a game the player is asked first.
  void OnClose();
  // The choice at place `index` of the page's list number `list`.
  void Choose(int index, uint64_t list);
  // The help card, with the game paused, at the next settling (a host key, a lost focus).
  void RequestPause();
  // A hidden page holds the game (without a card) until it is shown again.
  void SetHidden(bool hidden);
  void RedrawWhole() { shown_.RedrawWhole(); }
  void SendAgain() { shown_.SendAgain(); }
  // After input came: the buttons given to the game, then the question asked or the pause held
  // that the input asked for. Throws ProgramExit when the game is to end.
  void Settle(Machine& machine);

  // Holds the game and its clock with a card (none: only while the page is hidden) until it is
  // done with; true when it ended with a yes to ending the game (or the window closed again).
  bool Hold(Machine& machine, std::unique_ptr<HeldCard> card);
  bool holding() const { return clock_.held(); }

  HostSettings& settings() { return settings_; }
  const HostSettings& settings() const override { return settings_; }
  void SaveSettings();

  // For the adapter's present: the presenter, and the boxes it must draw again and send.
  FramePresenter& presenter() { return presenter_; }
  const DirtyBoxes& FindDirty(const Region& wrote, const std::vector<OverlayMark>& marks, int out_w,
                              int out_h) {
    return shown_.FindDirty(wrote, marks, presenter_.picture(), out_w, out_h);
  }
  const ShownPicture& shown() const { return shown_; }
  const OfferedChoices& choices() const { return choices_; }

  // Another viewer of the shown frames, tones and choices; it outlives its place here.
  void AddViewer(ShellViewer* viewer) { viewers_.push_back(viewer); }
  void RemoveViewer(ShellViewer* viewer);

 private:
  // What ends a game when the player answers Y: closing the window, Esc, both buttons.
  enum class EndAsk { kNone, kClose, kEsc, kButtons };

  void Start(Machine& machine);
  bool TakeHostKey(const KeyPress& key);
  void AskBeforeEnding(Machine& machine);
  void GiveButtons(Machine& machine);
  void CardInput(CardReply reply);
  void ShowCard();
  void Present(Machine& machine, std::vector<OverlayMark> marks);
  bool AskFirst() const;

  CardHost card_host() const override { return options_.card_host; }
  void ApplyFromCard(HostAction action) override;
  void ApplyAction(HostAction action);

  ShellAdapter& adapter_;
  ShellOptions options_;
  Machine* machine_ = nullptr;  // the machine of the pass being made
  PauseClock clock_;
  HostSettings settings_;
  SettingsFile* settings_file_ = nullptr;
  bool settings_given_ = false;
  bool started_ = false;
  bool greet_ = false;

  std::unique_ptr<HeldCard> card_;
  bool card_done_ = false;
  bool card_yes_ = false;
  bool hidden_ = false;
  bool pause_requested_ = false;
  bool quit_ = false;
  EndAsk end_ask_ = EndAsk::kNone;
  std::optional<BiosKey> held_esc_;  // the Esc that asked, given to the game on Y
  bool insert_on_ = false;
  ButtonLatch buttons_;

  FramePresenter presenter_;
  ShownPicture shown_;
  OfferedChoices choices_;
  SpeechPlanner speech_;
  std::vector<ShellViewer*> viewers_;
};

}  // namespace tob::hosts
