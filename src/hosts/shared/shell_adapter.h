#pragma once
// What a host's system does for its shell (HostShell): the clock, taking input and waiting for
// it, showing a frame, playing tones, saying words, and telling the system of the player's
// settings and the choices offered. A host implements this and nothing of the rules: which key
// pauses, what a card does, when a click counts, what was shown, what to say.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/shared/frame_presenter.h"
#include "hosts/shared/host_settings.h"
#include "platform/machine.h"
#include "platform/published/overlay.h"

namespace tob::hosts {

// A frame to show: the marks over the picture and the extras, and what the shell knows of the
// output: all of it to be drawn again (a new size, a card), all of it to be sent again (the
// system lost its pixels), and the choices' band (while the aid is on) and whether it changed.
struct ShownFrame {
  const std::vector<OverlayMark>* marks = nullptr;
  PictureExtras extras;
  bool redraw = false;
  bool resend = false;
  bool band_on = false;
  bool band_dirty = false;
  ScreenRect page_changed;  // what changed on the page since the last frame
};

class ShellAdapter {
 public:
  virtual ~ShellAdapter() = default;

  // The host's own clock in seconds, from any origin; the shell stops the game's clock while it
  // holds the game. Read from any thread.
  virtual double Seconds() = 0;
  // Hands the shell (HostShell::On...) the input that came since the last look, at once.
  virtual void Poll(Machine& machine) = 0;
  // While a card holds the game: waits up to ms for input and hands the shell what came.
  virtual void WaitForInput(Machine& machine, int ms) = 0;
  // The end of a pass: lets up to `seconds` go by until input comes (want_frame: a changed
  // picture waits for the next frame), handing the shell what came and settling it
  // (HostShell::Settle), or leaving that to the next pass.
  virtual void Wait(Machine& machine, double seconds, bool want_frame) = 0;

  // Draws and sends what changed of the frame (HostShell::presenter, FindDirty).
  virtual void Present(Machine& /*machine*/, const ShownFrame& /*frame*/) {}
  // The host's own work at every pass, before the picture: sound, files, its title.
  virtual void Tend(Machine& /*machine*/) {}
  // The latest a pass's wait may end for the host's own reasons, given the shell's deadline.
  virtual double WakeBy(Machine& /*machine*/, double deadline, double /*now*/) { return deadline; }
  virtual void PlayTone(const ToneEvent& /*tone*/) {}
  // Whether speech is planned at all (a host that cannot say anything saves the work).
  virtual bool PlansSpeech(Machine& /*machine*/) { return true; }
  // What is new to say at this pass, said or not as the read-aloud aid has it (the words are
  // planned at every pass, so that switching it on says what comes next).
  virtual void Say(Machine& /*machine*/, const std::vector<std::string>& /*words*/) {}
  // The player's settings changed (a host key, the aids card): the sound level, the page's
  // buttons.
  virtual void SettingsChanged(const HostSettings& /*settings*/) {}
  // Another list of choices is offered (HostShell::choices).
  virtual void ChoicesChanged(Machine& /*machine*/) {}
  // The mouse buttons held now; none for a host whose mouse the shell does not drive.
  virtual std::optional<uint16_t> ButtonsHeld() { return std::nullopt; }
  // The keyboard's shift flags but Insert, which the shell keeps; none: left as they are.
  virtual std::optional<uint8_t> ShiftFlags() { return std::nullopt; }
  // A card went: what the system still holds of the key that put it away is dropped.
  virtual void CardClosed() {}
};

// Another viewer of what a host shows and sounds (a room's guests): every frame shown, with the
// output boxes it changed, every tone, and every new list of choices.
class ShellViewer {
 public:
  virtual ~ShellViewer() = default;
  virtual void Shown(Machine& /*machine*/, const ShownFrame& /*frame*/) {}
  virtual void Tone(const ToneEvent& /*tone*/) {}
  virtual void ChoicesOffered(Machine& /*machine*/) {}
};

}  // namespace tob::hosts
