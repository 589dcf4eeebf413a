// The window backend. Everything host-specific about playing in a window lives here: the
// picture (sharp-bilinear scaling to 4:3, letterboxed) with the overlay drawn over it, the keys
// and the mouse, the host's own keys (help and pause, the aids, the sound level) and the
// settings they change, the choices as buttons below the picture, the speaker's sound and the
// voice that reads aloud in one output, and waiting without burning a core.
#include "hosts/sdl/sdl_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "hosts/screenshot/screenshot.h"
#include "hosts/sdl/display_loss.h"
#include "hosts/sdl/key_translation.h"
#include "hosts/sdl/speech_voice.h"
#include "hosts/sdl/start_up_environment.h"
#include "hosts/sdl/x11/x11_event_wait.h"
#include "hosts/sdl/x11/x11_picture.h"
#include "hosts/sdl/x11/x11_window_manager.h"
#include "hosts/shared/aids_card.h"
#include "hosts/shared/choice_buttons.h"
#include "hosts/shared/dirty_boxes.h"
#include "hosts/shared/frame_presenter.h"
#include "hosts/shared/host_controls.h"
#include "hosts/shared/host_settings.h"
#include "hosts/shared/host_timing.h"
#include "hosts/shared/letterbox.h"
#include "hosts/shared/output_parts.h"
#include "hosts/shared/spoken_words.h"
#include "hosts/shared/tone_synth.h"
#include "platform/screen/ega.h"

namespace tob::sdl {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kAudioRate = 48000;
// Samples the device asks for at a time: 64 ms at 48 kHz, so that its thread wakes some 16
// times a second while sound plays (each wake of a thread costs the system as much as
// rendering a whole buffer).
constexpr int kAudioBufferSamples = 3072;
// Seconds between a tone's time and its first sample: a buffer's length and a little more, so
// that a tone given now still falls in a buffer not yet rendered and sounds exactly on time.
constexpr double kAudioLatency = 0.07;
// An open audio device wakes its thread for every buffer, sound or not, and opening one costs
// more than many of those wakes (a thread, and with a sound server a connection and a stream):
// it stays open while the game's music is next due within this long (the title music's phrases
// are five seconds apart), and otherwise closes after kAudioRestSeconds in silence; the next
// tone opens it again.
constexpr double kMusicSoonSeconds = 6;
constexpr double kAudioRestSeconds = 0.5;
constexpr double kTitleNoteSeconds = 2;  // how long the title says where a picture went
// How soon after a wait that saw no event the display need not be asked again.
constexpr double kJustLookedSeconds = 0.002;
constexpr const char* kTitle = "TOBERICK";

// The next event SDL already holds, taken, without SDL asking the display again (SDL_PollEvent
// would, at every call).
bool TakeQueuedEvent(SDL_Event& e) {
  return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

class SdlHost final : public Host {
 public:
  ~SdlHost() override;
  bool Open(const SdlOptions& options, std::string& error);

  // While the game is paused its clock stands still, so no wait of the game runs on.
  double Now() override {
    const Uint64 counter = paused_ ? pause_began_.load() : SDL_GetPerformanceCounter();
    return static_cast<double>(counter - start_counter_ - paused_counts_) / counter_rate_;
  }
  void Idle(Machine& machine) override;
  void StayResponsive() override;
  void OnTone(const ToneEvent& tone) override;

 private:
  static void AudioCallback(void* self, Uint8* stream, int len);
  void StartSound();
  void OpenAudio();
  // Whether the periodic music is due soon (overdue too: a wait that holds it back ends soon).
  bool MusicDueSoon(Machine& machine) {
    return machine.periodic_due() <= Now() + kMusicSoonSeconds;
  }
  void RestAudioWhenQuiet(Machine& machine);
  void FillAudio(float* out, int n);
  void HandleEvent(const SDL_Event& e, Machine& machine);
  // Takes the events that came; `came` when the wait just said something did.
  void PollEvents(Machine& machine, bool came = false);
  // The next event within ms milliseconds, taken; false when none came.
  bool WaitForEvent(SDL_Event& e, int ms);
  bool HandleHostKey(const SDL_Keysym& k, bool repeat, Machine& machine);
  void ApplyButtons(Machine& machine);
  // What a card held up shows: the help card, the aids card (a greeting on a first start), or
  // the question before a game ends.
  enum class Card { kHelp, kAids, kFirstStart, kEndGame };
  std::vector<OverlayMark> CardMarks(Card card) const;
  // Holds the game and its clock while the card is up; true when the end question was answered
  // Y (or the window closed again while it was asked).
  bool HoldWithCard(Machine& machine, Card card);
  void ApplyCardAction(Machine& machine, hosts::HostAction action);
  // What ends a game when the player answers Y: closing the window, Esc, both buttons.
  enum class EndAsk { kNone, kClose, kEsc, kButtons };
  bool AskFirst() const;
  void AskBeforeEnding(Machine& machine);
  void SaveSettings() { settings_file_.Save(settings_); }
  void FollowDriverPosition(Machine& machine);
  void Present(Machine& machine, const std::vector<OverlayMark>& marks);
  void PresentOnSurface(Machine& machine, const std::vector<OverlayMark>& marks,
                        const hosts::PictureExtras& extras);
  void PresentToX(Machine& machine, const std::vector<OverlayMark>& marks,
                  const hosts::PictureExtras& extras);
  void FindDirty(const hosts::Region& wrote, const std::vector<OverlayMark>& marks, int w, int h);
  hosts::PictureExtras Extras(Machine& machine);
  bool PictureChanged(Machine& machine, const std::vector<OverlayMark>& marks);
  void ToggleFullscreen();
  bool FullScreen() const;
  bool OnX() const;
  void SaveScreenshot(Machine& machine);
  void ShowTitleNote(const std::string& note);
  // The choices' band: laid out again when what the game waits for changes, drawn below the
  // picture while the choices aid is on.
  void FollowChoices(Machine& machine);
  int PictureAreaHeight(int w, int h) const;
  hosts::Rect PictureRect(int w, int h) const {
    return hosts::LetterboxRect(w, PictureAreaHeight(w, h));
  }
  bool PressChoice(Machine& machine, int wx, int wy);
  void DrawBand(Machine& machine, uint32_t* pixels, int pitch, int w, int h, int y0, int y1);
  void SendBand(Machine& machine, int w, int h);
  void ReadAloud(Machine& machine);

  SDL_Window* window_ = nullptr;
  // Full screen where no window manager makes it: a window without a border over the display.
  bool covering_display_ = false;
  int windowed_w_ = 0, windowed_h_ = 0;  // the size to go back to from that full screen
  std::filesystem::path picture_folder_;
  std::function<std::filesystem::path()> find_picture_folder_;
  double title_note_until_ = -1;  // while set, the title says where the last picture went
  // The picture is composed straight into the window's surface when that holds 0x00RRGGBB
  // pixels; only a surface of another format needs this frame of its size beside it.
  SDL_Surface* frame_ = nullptr;
  SDL_Surface* drawn_surface_ = nullptr;  // the window surface the picture was last drawn for
  // On an X display the picture goes to the server band by band, and the window has no surface.
  std::unique_ptr<sdl::X11Picture> x11_;
  // On an X display the idle wait is one poll of the connection; elsewhere SDL waits.
  std::unique_ptr<sdl::X11EventWait> x11_wait_;
  hosts::FramePresenter presenter_;
  hosts::DirtyBoxes dirty_;  // what the present being made draws again and sends
  SDL_AudioDeviceID audio_ = 0;
  std::unique_ptr<hosts::ToneSynth> synth_;  // none when there is no sound at all
  bool sound_started_ = false;               // SDL's sound system, once the first picture is out
  bool tone_waiting_ = false;                // a tone to be heard came before it started
  double audio_time_ = -1;                   // machine time of the next audio sample
  double quiet_since_ = -1;                  // when the open device last fell silent
  std::atomic<float> gain_{1.0f};            // the player's sound level
  // The voice, made when read-aloud is first wanted; the audio thread reads it through voice_in_
  // (set while no buffer is being filled).
  std::unique_ptr<sdl::SpeechVoice> voice_;
  std::atomic<sdl::SpeechVoice*> voice_in_{nullptr};
  bool voice_tried_ = false;
  bool reading_aloud_ = false;
  std::vector<std::string> said_before_first_picture_;  // to be said once the picture is out
  hosts::SpeechPlanner speech_;

  bool choices_ = false;  // the choices aid, as the overlay last had it
  std::vector<hosts::ChoiceButton> buttons_;
  uint64_t buttons_generation_ = ~0ULL;
  std::vector<Overlay::ColourSwap> band_swaps_;  // the display colours the band was drawn in
  bool band_dirty_ = true;

  hosts::SettingsFile settings_file_{{}};
  hosts::HostSettings settings_;
  bool aids_applied_ = false;
  bool first_start_ = false;  // no settings file yet: the aids card greets the player
  bool pause_requested_ = false;
  EndAsk end_ask_ = EndAsk::kNone;
  std::optional<hosts::BiosKey> held_esc_;  // the Esc that asked, given to the game on Y
  std::atomic<bool> paused_{false};
  std::atomic<Uint64> pause_began_{0};
  std::atomic<Uint64> paused_counts_{0};  // performance-counter counts spent paused
  std::vector<OverlayMark> shown_marks_;
  uint64_t shown_overlay_generation_ = ~0ULL;

  Uint64 start_counter_ = 0;
  double counter_rate_ = 1;
  double last_present_ = -1;
  double quiet_wait_end_ = -1;  // when the last wait ran out without an event
  bool must_present_ = true;    // the whole picture is to be drawn again
  bool must_send_ = false;      // the window is to be sent the surface again as it is
  hosts::PictureExtras shown_extras_;
  uint64_t placements_seen_ = 0;
  bool insert_on_ = false;
  uint16_t latched_buttons_ = 0;  // pressed since the program last read the buttons
  uint64_t latch_reads_ = 0;
  uint16_t swallowed_buttons_ = 0;  // held since they ended a pause: the game never sees them
  bool quit_ = false;
  Uint64 last_responsive_ = 0;
};

SdlHost::~SdlHost() {
  SaveSettings();  // the window's size, which changes too often to save at every change
  if (audio_) SDL_CloseAudioDevice(audio_);
  voice_in_ = nullptr;
  voice_.reset();  // after the device: its thread no longer mixes the voice
  if (frame_) SDL_FreeSurface(frame_);
  x11_.reset();       // its drawing context belongs to the display, which closes with the window
  x11_wait_.reset();  // before SDL's signal handlers go
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool SdlHost::Open(const SdlOptions& options, std::string& error) {
  settings_file_ = hosts::SettingsFile(options.settings_file.empty() ? hosts::DefaultSettingsPath()
                                                                     : options.settings_file);
  settings_ = settings_file_.Load();
  first_start_ =
      options.greet_first_start && !settings_file_.existed() && !settings_file_.path().empty();
  gain_ = hosts::SoundGain(settings_);
  start_counter_ = SDL_GetPerformanceCounter();
  counter_rate_ = static_cast<double>(SDL_GetPerformanceFrequency());
  // The picture is composed on the processor; handing it to the display directly is cheaper
  // than through a 3-D context, which on a machine without graphics acceleration would be a
  // software renderer with a thread per core.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  {
    const sdl::StartUpEnvironment quick;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
  }
  // Without a display SDL falls back to drawing off screen, where nobody could play; that
  // counts as no display unless a driver was asked for on purpose (as the tests do).
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!std::getenv("SDL_VIDEODRIVER") && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    error = "no display found";
    return false;
  }
  SDL_Rect usable{0, 0, 1280, 1024};
  SDL_GetDisplayUsableBounds(0, &usable);
  int w = 0, h = 0;
  hosts::FirstWindowSize(usable.w, usable.h, w, h);
  if (settings_.window_w > 0 && settings_.window_w <= usable.w && settings_.window_h <= usable.h) {
    w = settings_.window_w;
    h = settings_.window_h;
  }
  windowed_w_ = w;
  windowed_h_ = h;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (options.fullscreen || settings_.fullscreen) {
    SDL_Rect display{0, 0, w, h};
    if (OnX() && sdl::NoWindowManagerForFullScreen() && SDL_GetDisplayBounds(0, &display) == 0) {
      flags |= SDL_WINDOW_BORDERLESS;
      x = display.x;
      y = display.y;
      w = display.w;
      h = display.h;
      covering_display_ = true;
    } else {
      flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
  }
  picture_folder_ = options.picture_folder;
  find_picture_folder_ = options.find_picture_folder;
  window_ = SDL_CreateWindow(kTitle, x, y, w, h, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  sdl::EndPlainlyWhenTheDisplayGoes(window_);
  sdl::HangUpAsTerminate();
  x11_ = sdl::X11Picture::Open(window_);
  x11_wait_ = sdl::X11EventWait::Open(window_);
  if (!x11_ && !SDL_GetWindowSurface(window_)) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }

  // Sound is welcome but not required: without it the speaker keeps its timing in silence. SDL's
  // sound system starts once the first picture is out (StartSound), so that the window shows
  // without waiting for it; the device opens with the first tone.
  synth_ = std::make_unique<hosts::ToneSynth>(kAudioRate);
  SDL_StartTextInput();
  return true;
}

void SdlHost::OnTone(const ToneEvent& tone) {
  if (!synth_) return;
  synth_->Add(tone);
  if (!audio_ && tone.hz > 0 && tone.sound_seconds > 0) {
    if (sound_started_) {
      OpenAudio();
    } else {
      tone_waiting_ = true;
    }
  }
}

// A tone is heard kAudioLatency after its time, so one queued before the first picture is still
// heard whole when the device opens just after that picture.
void SdlHost::StartSound() {
  if (sound_started_) return;
  sound_started_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    synth_.reset();
    return;
  }
  if (tone_waiting_) OpenAudio();
}

void SdlHost::OpenAudio() {
  SDL_AudioSpec want{}, have{};
  want.freq = kAudioRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kAudioBufferSamples;
  want.callback = &SdlHost::AudioCallback;
  want.userdata = this;
  // SDL converts when the device wants another format or rate, so the synth keeps its own.
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!audio_) {
    std::fprintf(stderr, "toberick: no sound (%s); playing on in silence\n", SDL_GetError());
    synth_.reset();
    return;
  }
  audio_time_ = -1;  // the device thread is not running yet: it starts on the clock
  quiet_since_ = -1;
  SDL_PauseAudioDevice(audio_, 0);
}

void SdlHost::RestAudioWhenQuiet(Machine& machine) {
  if (!audio_) return;
  if (!synth_->Quiet() || (voice_ && !voice_->Quiet())) {
    quiet_since_ = -1;
  } else if (quiet_since_ < 0) {
    quiet_since_ = Now();
  } else if (Now() - quiet_since_ >= kAudioRestSeconds && !MusicDueSoon(machine)) {
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
  }
}

void SdlHost::AudioCallback(void* self, Uint8* stream, int len) {
  static_cast<SdlHost*>(self)->FillAudio(reinterpret_cast<float*>(stream),
                                         len / static_cast<int>(sizeof(float)));
}

void SdlHost::FillAudio(float* out, int n) {
  if (paused_) {
    // The game's clock stands still; so does its sound.
    std::fill(out, out + n, 0.0f);
    return;
  }
  // Follow the machine's clock: the next sample continues the last buffer, pulled gently
  // towards real time so that the sound neither drifts nor jumps.
  const double now = Now() - kAudioLatency;
  if (audio_time_ < 0 || std::fabs(now - audio_time_) > 0.1) {
    audio_time_ = now;
  } else {
    audio_time_ += (now - audio_time_) * 0.05;
  }
  synth_->Render(out, n, audio_time_);
  audio_time_ += static_cast<double>(n) / synth_->sample_rate();
  // The voice in the same output, so that the level and mute hold for it too.
  if (sdl::SpeechVoice* voice = voice_in_.load()) voice->MixInto(out, n);
  const float gain = gain_;
  if (gain != 1.0f) {
    for (int i = 0; i < n; ++i) out[i] *= gain;
  }
}

bool SdlHost::FullScreen() const {
  return covering_display_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlHost::OnX() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0;
}

void SdlHost::ToggleFullscreen() {
  const bool full = FullScreen();
  SDL_Rect display{};
  if (covering_display_) {
    covering_display_ = false;
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  } else if (!full && OnX() && sdl::NoWindowManagerForFullScreen() &&
             SDL_GetDisplayBounds(0, &display) == 0) {
    covering_display_ = true;
    SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
  } else {
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  must_present_ = true;
  settings_.fullscreen = !full;
  SaveSettings();
}

// Saves the picture as the player sees it, under a name with the date and time (and a number
// when several are taken within a second), and says in the title where it went.
void SdlHost::SaveScreenshot(Machine& machine) {
  char stamp[32];
  std::time_t t = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "toberick-%Y%m%d-%H%M%S", std::localtime(&t));
  std::error_code ec;
  // Looked for again each time: a pictures folder made since the start is used.
  std::filesystem::path folder = find_picture_folder_ ? find_picture_folder_() : picture_folder_;
  // The title says the whole path, never "./".
  const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  if (!ec) folder = absolute.lexically_normal();
  std::filesystem::path path = folder / (std::string(stamp) + ".png");
  for (int n = 2; std::filesystem::exists(path, ec) && n < 1000; ++n)
    path = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
  std::string error;
  if (screenshot::WriteShownScreenshot(machine, path, error)) {
    ShowTitleNote("picture saved to " + path.string());
  } else {
    std::fprintf(stderr, "toberick: cannot save %s: %s\n", path.c_str(), error.c_str());
    ShowTitleNote("no picture saved: " + error);
  }
}

void SdlHost::ShowTitleNote(const std::string& note) {
  SDL_SetWindowTitle(window_, (std::string(kTitle) + " - " + note).c_str());
  title_note_until_ = Now() + kTitleNoteSeconds;
}

// The F-keys the game never uses belong to the host: help and pause, the aids, the sound.
bool SdlHost::HandleHostKey(const SDL_Keysym& k, bool repeat, Machine& machine) {
  if (k.mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT | KMOD_GUI)) return false;
  for (auto action :
       {hosts::HostAction::kHelp, hosts::HostAction::kSymbols, hosts::HostAction::kHint,
        hosts::HostAction::kPalette, hosts::HostAction::kMute, hosts::HostAction::kVolumeDown,
        hosts::HostAction::kVolumeUp, hosts::HostAction::kReadAloud, hosts::HostAction::kChoices,
        hosts::HostAction::kScoreboard}) {
    const int f = hosts::HostActionKey(action);
    if (k.scancode != SDL_SCANCODE_F1 + (f - 1)) continue;
    // Holding a volume key turns on; holding a switch does not flicker it.
    const bool volume =
        action == hosts::HostAction::kVolumeDown || action == hosts::HostAction::kVolumeUp;
    if (repeat && !volume) return true;
    if (action == hosts::HostAction::kHelp) {
      pause_requested_ = true;
      return true;
    }
    hosts::ApplyHostAction(action, settings_, machine.overlay(), Now(), &machine.host_choices());
    gain_ = hosts::SoundGain(settings_);
    SaveSettings();
    return true;
  }
  return false;
}

bool SdlHost::AskFirst() const { return settings_.ask_before_esc; }

void SdlHost::PollEvents(Machine& machine, bool came) {
  SDL_Event e;
  // A wait that has just run out without an event has just looked at the display, and the next
  // wait looks first thing too: asking the display again in between only costs system calls.
  const bool just_looked = quiet_wait_end_ >= 0 && Now() - quiet_wait_end_ < kJustLookedSeconds;
  quiet_wait_end_ = -1;
  if (x11_wait_) {
    // SDL asks the display once a look, and only when something came.
    if (came || (!just_looked && x11_wait_->EventsWaiting())) {
      SDL_PumpEvents();
      while (TakeQueuedEvent(e)) HandleEvent(e, machine);
    }
  } else if (!just_looked) {
    while (SDL_PollEvent(&e)) HandleEvent(e, machine);
  }
  if (quit_) throw ProgramExit{0};
  // At once, not at the next pass: the program may read the buttons before it idles again.
  ApplyButtons(machine);
  if (end_ask_ != EndAsk::kNone) AskBeforeEnding(machine);
  if (pause_requested_) {
    pause_requested_ = false;
    if (HoldWithCard(machine, Card::kHelp)) throw ProgramExit{0};
  }
}

// Closing the window during a game, or (when the player asked for it) Esc or both buttons, ends
// it only after a Y on the overlay; anything else goes on as if nothing had been pressed.
void SdlHost::AskBeforeEnding(Machine& machine) {
  const EndAsk asked = end_ask_;
  end_ask_ = EndAsk::kNone;
  const bool end = HoldWithCard(machine, Card::kEndGame);
  if (!end) {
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
      latched_buttons_ |= 3;
      latch_reads_ = machine.mouse().status_reads();
      ApplyButtons(machine);
      break;
    case EndAsk::kNone:
      break;
  }
}

// A quick click can be pressed and released between two looks of the program at the mouse;
// the press is held until the program has read the buttons once after it, so it arrives as one
// whole click, never lost and never twice.
void SdlHost::ApplyButtons(Machine& machine) {
  uint16_t down = sdl::DriverButtons(SDL_GetMouseState(nullptr, nullptr));
  swallowed_buttons_ &= down;
  down &= static_cast<uint16_t>(~swallowed_buttons_);
  if ((down & 3) == 3 && AskFirst() && machine.host_choices().game_in_play &&
      end_ask_ == EndAsk::kNone) {
    // Both buttons end the game: held back from it until the question is answered.
    swallowed_buttons_ |= 3;
    down &= static_cast<uint16_t>(~3u);
    latched_buttons_ &= static_cast<uint16_t>(~3u);
    end_ask_ = EndAsk::kButtons;
  }
  if (latched_buttons_ && machine.mouse().status_reads() > latch_reads_) latched_buttons_ = 0;
  machine.mouse().SetHostButtons(down | latched_buttons_);
}

std::vector<OverlayMark> SdlHost::CardMarks(Card card) const {
  switch (card) {
    case Card::kHelp:
      return hosts::HelpCard();
    case Card::kAids:
    case Card::kFirstStart:
      return hosts::AidsCard(hosts::StandardAidOffers(settings_), card == Card::kFirstStart);
    case Card::kEndGame:
      return hosts::EndGameQuestion();
  }
  return {};
}

void SdlHost::ApplyCardAction(Machine& machine, hosts::HostAction action) {
  hosts::ApplyHostAction(action, settings_, machine.overlay(), Now(), &machine.host_choices());
  machine.overlay().ClearLayer(OverlayLayer::kNotice);  // the card itself shows the change
  gain_ = hosts::SoundGain(settings_);
  SaveSettings();
}

// The key as the aids card names it: "F2", "P".
std::string CardKeyName(const SDL_Keysym& k) {
  if (k.scancode >= SDL_SCANCODE_F1 && k.scancode <= SDL_SCANCODE_F12)
    return "F" + std::to_string(k.scancode - SDL_SCANCODE_F1 + 1);
  if (k.sym >= SDLK_a && k.sym <= SDLK_z) return std::string(1, static_cast<char>(k.sym - 32));
  return "";
}

// A card over the picture, with the game and its clock held until it is done with. The key or
// click that ends it is the host's: the game does not see it.
bool SdlHost::HoldWithCard(Machine& machine, Card card) {
  pause_began_ = SDL_GetPerformanceCounter();
  paused_ = true;
  // A notice still showing would lie over the card, and its time stands still with the clock.
  machine.overlay().ClearLayer(OverlayLayer::kNotice);
  auto show = [&] {
    machine.overlay().SetLayer(OverlayLayer::kCard, CardMarks(card));
    must_present_ = true;
  };
  show();
  bool end = false;
  for (;;) {
    if (must_present_ || must_send_) {
      Present(machine, ShownMarks(machine.screen(), machine.overlay(), Now()));
    }
    SDL_Event e;
    if (!WaitForEvent(e, 100)) continue;
    if (e.type == SDL_QUIT) {
      // Closing the window again while asked, or outside a game, ends it.
      if (card == Card::kEndGame || !machine.host_choices().game_in_play) {
        end = true;
        break;
      }
      end_ask_ = EndAsk::kClose;
      card = Card::kEndGame;
      show();
      continue;
    }
    if (e.type == SDL_WINDOWEVENT) must_present_ = true;
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      const SDL_Keysym& k = e.key.keysym;
      if (card == Card::kEndGame) {
        end = k.sym == SDLK_y;
        break;
      }
      if (card == Card::kHelp && k.sym == hosts::kAidsCardKey) {
        card = Card::kAids;
        show();
        continue;
      }
      if (card == Card::kAids || card == Card::kFirstStart) {
        const std::vector<hosts::AidOffer> offers = hosts::StandardAidOffers(settings_);
        const auto offer = hosts::OfferForKey(offers, CardKeyName(k));
        if (offer && offers[*offer].action) {
          ApplyCardAction(machine, *offers[*offer].action);
          show();
          continue;
        }
      }
      break;
    }
    if (e.type == SDL_MOUSEBUTTONDOWN) {
      swallowed_buttons_ |= sdl::DriverButtons(SDL_GetMouseState(nullptr, nullptr));
      if (card == Card::kAids || card == Card::kFirstStart) {
        int ww = 0, wh = 0, sx = 0, sy = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        const hosts::Rect r = hosts::LetterboxRect(ww, wh);
        const bool on_picture = e.button.x >= r.x && e.button.x < r.x + r.w && e.button.y >= r.y &&
                                e.button.y < r.y + r.h;
        hosts::WindowToScreen(r, e.button.x, e.button.y, sx, sy);
        const std::vector<hosts::AidOffer> offers = hosts::StandardAidOffers(settings_);
        const auto offer = on_picture ? hosts::OfferAt(offers, sx, sy) : std::nullopt;
        if (offer && offers[*offer].action) {
          ApplyCardAction(machine, *offers[*offer].action);
          show();
          continue;
        }
      }
      break;
    }
  }
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_TEXTINPUT);  // the character of the key that ended the card
  machine.overlay().ClearLayer(OverlayLayer::kCard);
  paused_counts_ += SDL_GetPerformanceCounter() - pause_began_;
  paused_ = false;
  must_present_ = true;
  return end;
}

bool SdlHost::WaitForEvent(SDL_Event& e, int ms) {
  if (!x11_wait_) return SDL_WaitEventTimeout(&e, ms) != 0;
  if (TakeQueuedEvent(e)) return true;
  if (!x11_wait_->Wait(ms)) return false;
  SDL_PumpEvents();
  return TakeQueuedEvent(e);
}

void SdlHost::StayResponsive() {
  // Looked at every 50 ms at most: a drawing's records come thousands a second.
  const Uint64 now = SDL_GetPerformanceCounter();
  if (static_cast<double>(now - last_responsive_) < counter_rate_ / 20) return;
  last_responsive_ = now;
  // The waits of the game that serve the periodic event come here at every pass: on an X
  // display SDL is asked only when something came.
  if (x11_wait_ && !x11_wait_->EventsWaiting()) return;
  SDL_PumpEvents();
  if (SDL_HasEvent(SDL_QUIT)) throw ProgramExit{0};
}

void SdlHost::HandleEvent(const SDL_Event& e, Machine& machine) {
  switch (e.type) {
    case SDL_QUIT:
      // During a game the window asks first.
      if (machine.host_choices().game_in_play) {
        end_ask_ = EndAsk::kClose;
      } else {
        quit_ = true;
      }
      break;
    case SDL_WINDOWEVENT:
      // A new size brings a new surface to draw; a window shown again only needs the surface
      // sent again, which still holds the picture; focus, moves and the pointer crossing the
      // edge change nothing on it.
      switch (e.window.event) {
        case SDL_WINDOWEVENT_RESIZED:
          // Only a size the player gave the window is remembered, never the full screen's.
          if (!FullScreen()) {
            settings_.window_w = e.window.data1;
            settings_.window_h = e.window.data2;
          }
          must_present_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          must_present_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (settings_.pause_on_focus_loss) pause_requested_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          must_send_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = e.key.keysym;
      if (HandleHostKey(k, e.key.repeat, machine)) break;
      if ((k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER) &&
          (k.mod & KMOD_ALT)) {
        if (!e.key.repeat) ToggleFullscreen();
        break;
      }
      if (k.scancode == SDL_SCANCODE_F12) {
        if (!e.key.repeat) SaveScreenshot(machine);
        break;
      }
      if (k.scancode == SDL_SCANCODE_INSERT ||
          (k.scancode == SDL_SCANCODE_KP_0 && !(k.mod & KMOD_NUM))) {
        insert_on_ = !insert_on_;
      }
      if (auto key = sdl::TranslateKeyDown(k.sym, k.scancode, k.mod)) {
        if (!key->extended && key->code == 27 && AskFirst() &&
            machine.host_choices().game_in_play && !e.key.repeat) {
          held_esc_ = key;
          end_ask_ = EndAsk::kEsc;
          break;
        }
        if (key->extended) {
          machine.keyboard().PushExtended(key->code);
        } else {
          machine.keyboard().PushChar(key->code);
        }
      }
      break;
    }
    case SDL_TEXTINPUT:
      if (sdl::TextInputAllowed(static_cast<uint16_t>(SDL_GetModState()))) {
        for (uint8_t c : sdl::TranslateText(e.text.text)) machine.keyboard().PushChar(c);
      }
      break;
    case SDL_MOUSEBUTTONDOWN: {
      uint16_t bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                     : e.button.button == SDL_BUTTON_RIGHT  ? 2
                     : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                            : 0;
      // A press on the band is the host's: a choice's key, and no click for the game.
      if (choices_ && bit && PressChoice(machine, e.button.x, e.button.y)) {
        swallowed_buttons_ |= bit;
        break;
      }
      if (bit) {
        latched_buttons_ |= bit;
        latch_reads_ = machine.mouse().status_reads();
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      int wx = 0, wy = 0, sx = 0, sy = 0;
      SDL_GetMouseState(&wx, &wy);
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_, &ww, &wh);
      hosts::WindowToScreen(PictureRect(ww, wh), wx, wy, sx, sy);
      machine.mouse().SetHostPosition(sx, sy);
      break;
    }
    default:
      break;
  }
}

// When the program places the pointer (driver function 4), the host's pointer follows, so the
// next movement of the hand continues from where the game put it.
void SdlHost::FollowDriverPosition(Machine& machine) {
  const uint64_t placements = machine.mouse().placements();
  const bool placed = placements != placements_seen_;
  placements_seen_ = placements;
  if (!placed || !(SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS)) return;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  hosts::Rect r = PictureRect(ww, wh);
  int wx = r.x + (machine.mouse().x() * r.w + r.w / 2) / kScreenWidth;
  int wy = r.y + (machine.mouse().y() * r.h + r.h / 2) / kScreenHeight;
  SDL_WarpMouseInWindow(window_, wx, wy);
  SDL_FlushEvent(SDL_MOUSEMOTION);
}

hosts::PictureExtras SdlHost::Extras(Machine& machine) {
  return hosts::CurrentExtras(machine, Now());
}

bool SdlHost::PictureChanged(Machine& machine, const std::vector<OverlayMark>& marks) {
  const Screen& s = machine.screen();
  return must_present_ || must_send_ || (choices_ && band_dirty_) || !s.changed().empty() ||
         marks != shown_marks_ || machine.overlay().generation() != shown_overlay_generation_ ||
         hosts::ExtrasChangePicture(s, shown_extras_, Extras(machine));
}

// Only the part of the picture that changed is composed and sent: a blinking cursor costs a few
// hundred pixels a blink, not a frame.
void SdlHost::Present(Machine& machine, const std::vector<OverlayMark>& marks) {
  // Other display colours are drawn over a whole new picture.
  presenter_.SetColourSwaps(machine.overlay().ActiveSwaps());
  const hosts::PictureExtras extras = Extras(machine);
  if (x11_) {
    PresentToX(machine, marks, extras);
  } else {
    PresentOnSurface(machine, marks, extras);
  }

  // The system pointer hides over the picture while the game shows its own.
  SDL_ShowCursor(extras.pointer_visible ? SDL_DISABLE : SDL_ENABLE);

  last_present_ = Now();
  must_present_ = false;
  must_send_ = false;
  shown_extras_ = extras;
  shown_marks_ = marks;
  shown_overlay_generation_ = machine.overlay().generation();
  StartSound();
}

// What is drawn again and sent: what the presenter redrew of the screen (all of it when whole),
// and the boxes of the marks that went, came or changed. Marks that stay are drawn again only
// over those boxes, where they give the same pixels as before.
void SdlHost::FindDirty(const hosts::Region& wrote, const std::vector<OverlayMark>& marks, int w,
                        int h) {
  dirty_.Clear(w, h);
  dirty_.Add(wrote);
  hosts::AddChangedMarks(shown_marks_, marks, presenter_.picture(), dirty_);
}

// The server keeps the window's pixels, so only what changed is drawn and sent; a window shown
// again, whose pixels the server may not have kept, is sent whole.
void SdlHost::PresentToX(Machine& machine, const std::vector<OverlayMark>& marks,
                         const hosts::PictureExtras& extras) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w <= 0 || h <= 0) return;
  const bool whole = must_present_ || must_send_;
  const int ph = PictureAreaHeight(w, h);
  FindDirty(presenter_.Refresh(machine.screen(), extras, w, ph, whole), marks, w, ph);
  x11_->Send(presenter_, marks, dirty_.boxes());
  if (choices_ && (whole || band_dirty_)) SendBand(machine, w, h);
}

void SdlHost::PresentOnSurface(Machine& machine, const std::vector<OverlayMark>& marks,
                               const hosts::PictureExtras& extras) {
  SDL_Surface* window_surface = SDL_GetWindowSurface(window_);
  if (!window_surface) return;
  const int w = window_surface->w, h = window_surface->h;
  bool whole = must_present_ || window_surface != drawn_surface_;
  SDL_Surface* target = window_surface;
  if (window_surface->format->format != SDL_PIXELFORMAT_RGB888) {
    if (!frame_ || frame_->w != w || frame_->h != h) {
      if (frame_) SDL_FreeSurface(frame_);
      frame_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
      if (!frame_) return;
      whole = true;
    }
    target = frame_;
  } else if (frame_) {
    SDL_FreeSurface(frame_);
    frame_ = nullptr;
  }
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  uint32_t* pixels = static_cast<uint32_t*>(target->pixels);
  const int pitch = target->pitch / 4;
  const int ph = PictureAreaHeight(w, h);
  const hosts::Region wrote =
      presenter_.Update(machine.screen(), extras, pixels, pitch, w, ph, whole);
  FindDirty(wrote, marks, w, ph);
  hosts::DrawDirtyBoxes(presenter_, marks, wrote, dirty_, pixels, pitch);
  std::vector<SDL_Rect> rects;
  for (const hosts::Region& box : dirty_.boxes())
    rects.push_back(SDL_Rect{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0});
  if (choices_ && ph < h && (whole || band_dirty_)) {
    DrawBand(machine, pixels + static_cast<std::ptrdiff_t>(ph) * pitch, pitch, w, h, 0, h - ph);
    rects.push_back(SDL_Rect{0, ph, w, h - ph});
    band_dirty_ = false;
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  drawn_surface_ = window_surface;
  if (must_send_) {
    if (target != window_surface) SDL_BlitSurface(frame_, nullptr, window_surface, nullptr);
    SDL_UpdateWindowSurface(window_);
  } else if (!rects.empty()) {
    if (target != window_surface) {
      for (SDL_Rect& r : rects) {
        SDL_Rect to = r;
        SDL_BlitSurface(frame_, &r, window_surface, &to);
      }
    }
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  }
}

void SdlHost::FollowChoices(Machine& machine) {
  const bool on = machine.overlay().aid(Aid::kChoices);
  if (on != choices_) {
    choices_ = on;
    must_present_ = true;  // the picture takes the window's height, or makes room for the band
    band_dirty_ = true;
  }
  if (machine.awaiting_generation() != buttons_generation_) {
    buttons_generation_ = machine.awaiting_generation();
    buttons_ = hosts::LayOutChoices(machine.awaiting());
    band_dirty_ = true;
  }
  // The display colours (the colour-blind palette) tint the colour buttons.
  if (machine.overlay().ActiveSwaps() != band_swaps_) {
    band_swaps_ = machine.overlay().ActiveSwaps();
    band_dirty_ = true;
  }
}

int SdlHost::PictureAreaHeight(int w, int h) const {
  if (!choices_) return h;
  return h - hosts::LayOutWithBand(w, h).band.h;
}

bool SdlHost::PressChoice(Machine& machine, int wx, int wy) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  int bx = 0, by = 0;
  if (!hosts::WindowToBand(hosts::LayOutWithBand(ww, wh), wx, wy, bx, by)) return false;
  if (const hosts::ChoiceButton* b = hosts::ChoiceAt(buttons_, bx, by))
    PressAwaitedKey(machine.keyboard(), b->key);
  return true;  // between buttons too: the band is no part of the board
}

// Rows y0 .. y1 of the band (window rows from the band's top) into pixels, w wide: black, with
// the buttons where the band lies under the picture.
void SdlHost::DrawBand(Machine& machine, uint32_t* pixels, int pitch, int w, int h, int y0,
                       int y1) {
  const hosts::ChoiceLayout layout = hosts::LayOutWithBand(w, h);
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y - y0) * pitch;
    std::fill(row, row + w, 0u);
  }
  hosts::DrawChoiceBand(buttons_, machine.overlay().ActiveSwaps(), layout.band.w, layout.picture.h,
                        y0, y1, pixels + layout.band.x, pitch);
}

void SdlHost::SendBand(Machine& machine, int w, int h) {
  const int top = PictureAreaHeight(w, h);
  const int rows = std::max(1, static_cast<int>(256 * 1024 / std::max(w, 1)));
  std::vector<uint32_t> part(static_cast<std::size_t>(w) * std::min(rows, h - top));
  for (int y = 0; y < h - top; y += rows) {
    const int y1 = std::min(h - top, y + rows);
    DrawBand(machine, part.data(), w, w, h, y, y1);
    x11_->SendPixels(part.data(), w, 0, top + y, w, y1 - y);
  }
  band_dirty_ = false;
}

// What is new to say is decided at every pass, said or not, so that switching read-aloud on
// says what comes next and not what went before.
void SdlHost::ReadAloud(Machine& machine) {
  std::vector<std::string> said = speech_.Update(machine, Now());
  const bool on = machine.overlay().aid(Aid::kReadAloud);
  if (!on && reading_aloud_ && voice_) voice_->Hush();
  reading_aloud_ = on;
  if (!on) {
    said_before_first_picture_.clear();
    return;
  }
  // Setting up the voice (its library and its data) takes milliseconds: the window's first
  // picture goes out first, and what there was to say by then is said at the next pass.
  if (!voice_tried_ && last_present_ < 0) {
    said_before_first_picture_.insert(said_before_first_picture_.end(), said.begin(), said.end());
    return;
  }
  if (!said_before_first_picture_.empty()) {
    said.insert(said.begin(), said_before_first_picture_.begin(), said_before_first_picture_.end());
    said_before_first_picture_.clear();
  }
  if (said.empty()) return;
  if (!voice_tried_) {
    voice_tried_ = true;
    std::string why;
    StartSound();
    if (synth_) voice_ = sdl::SpeechVoice::Open(kAudioRate, why);
    if (!synth_) why = "there is no sound device";
    if (!voice_) {
      std::fprintf(stderr, "toberick: no voice to read aloud (%s); playing on\n", why.c_str());
      hosts::ShowNotice(machine.overlay(), "No voice to read aloud", Now());
      return;
    }
    if (audio_) SDL_LockAudioDevice(audio_);
    voice_in_ = voice_.get();
    if (audio_) SDL_UnlockAudioDevice(audio_);
  }
  if (!voice_) return;
  for (const std::string& words : said) voice_->Say(words);
  if (!audio_) OpenAudio();
}

void SdlHost::Idle(Machine& machine) {
  if (!aids_applied_) {
    hosts::ApplyAids(settings_, machine.overlay(), &machine.host_choices());
    aids_applied_ = true;
    if (first_start_) {
      first_start_ = false;
      if (HoldWithCard(machine, Card::kFirstStart)) throw ProgramExit{0};
      settings_file_.Save(settings_, true);  // the card greets a first start only
    }
  }
  PollEvents(machine);
  if (title_note_until_ >= 0 && Now() >= title_note_until_) {
    SDL_SetWindowTitle(window_, kTitle);
    title_note_until_ = -1;
  }
  machine.keyboard().SetShiftFlags(
      sdl::ShiftFlagsFromMods(static_cast<uint16_t>(SDL_GetModState()), insert_on_));
  FollowDriverPosition(machine);
  FollowChoices(machine);
  ReadAloud(machine);
  RestAudioWhenQuiet(machine);

  const std::vector<OverlayMark> marks = ShownMarks(machine.screen(), machine.overlay(), Now());
  const bool changed = PictureChanged(machine, marks);
  const double since = Now() - last_present_;
  if (changed && since >= kFrameSeconds) Present(machine, marks);

  // Sleep until something can happen: an input event, what the program can next see change,
  // the next frame when a picture is waiting, or the host's own: a quiet audio device to close,
  // the title's note to take down, a held click to let go.
  const double now = Now();
  double deadline = hosts::MachineWakeDeadline(machine, now);
  if (changed && since < kFrameSeconds)
    deadline = std::min(deadline, last_present_ + kFrameSeconds);
  if (audio_ && quiet_since_ >= 0 && !MusicDueSoon(machine))
    deadline = std::min(deadline, quiet_since_ + kAudioRestSeconds);
  if (title_note_until_ >= 0) deadline = std::min(deadline, title_note_until_);
  // A click held for the program comes to an end at its next look, without an event to wake it.
  if (latched_buttons_) deadline = now;
  // Words held back until the first picture was out are said at once after it.
  if (!said_before_first_picture_.empty() && last_present_ >= 0) deadline = now;
  const int ms = hosts::WaitMilliseconds(deadline - now);
  if (x11_wait_) {
    if (x11_wait_->Wait(ms)) {
      PollEvents(machine, true);
    } else {
      quiet_wait_end_ = Now();
    }
    return;
  }
  // The wait takes the event that ends it: asked for none, SDL may drop it.
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, ms)) {
    HandleEvent(e, machine);
    PollEvents(machine);
  } else {
    quiet_wait_end_ = Now();
  }
}

}  // namespace

std::unique_ptr<Host> CreateSdlHost(const SdlOptions& options, std::string& error) {
  auto host = std::make_unique<SdlHost>();
  if (!host->Open(options, error)) return nullptr;
  return host;
}

}  // namespace tob::sdl
