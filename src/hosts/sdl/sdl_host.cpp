// The window backend. Everything that talks to SDL about playing in a window lives here: the
// picture (sharp-bilinear scaling to 4:3, letterboxed) with the overlay drawn over it and the
// choices' band below it, the keys and the mouse turned into the host shell's input, full screen,
// the player's pictures (F12), and waiting without burning a core. The rules of a player's host
// (pause and the cards, the host keys, the button latch, what was shown) are the shell's
// (hosts/shared/host_shell.h); the sound and the voice are the window's sound (window_sound.h).
#include "hosts/sdl/sdl_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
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
#include "hosts/sdl/sdl_handles.h"
#include "hosts/sdl/start_up_environment.h"
#include "hosts/sdl/window_picture.h"
#include "hosts/sdl/window_sound.h"
#include "hosts/sdl/x11/x11_event_wait.h"
#include "hosts/sdl/x11/x11_window_manager.h"
#include "hosts/shared/choice_buttons.h"
#include "hosts/shared/host_settings.h"
#include "hosts/shared/host_shell.h"
#include "hosts/shared/host_timing.h"
#include "hosts/shared/letterbox.h"
#include "platform/screen/ega.h"

namespace tob::sdl {
namespace {

constexpr double kTitleNoteSeconds = 2;  // how long the title says where a picture went
// How soon after a wait that saw no event the display need not be asked again.
constexpr double kJustLookedSeconds = 0.002;
constexpr const char* kTitle = "TOBERICK";

// The next event SDL already holds, taken, without SDL asking the display again (SDL_PollEvent
// would, at every call).
bool TakeQueuedEvent(SDL_Event& e) {
  return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

hosts::ShellOptions WindowShellOptions() {
  hosts::ShellOptions options;
  options.card_host = hosts::CardHost::kWindow;
  options.choice_band = true;
  return options;
}

class SdlHost final : public Host, private hosts::ShellAdapter {
 public:
  SdlHost() : shell_(*this, WindowShellOptions()), sound_(shell_) {}
  ~SdlHost() override;
  bool Open(const SdlOptions& options, std::string& error);

  // While the game is paused its clock stands still, so no wait of the game runs on.
  double Now() override { return shell_.Now(); }
  void Idle(Machine& machine) override { shell_.Idle(machine); }
  void StayResponsive() override;
  void OnTone(const ToneEvent& tone) override { shell_.OnTone(tone); }

 private:
  // What the shell asks of the window.
  double Seconds() override {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_counter_) / counter_rate_;
  }
  void Poll(Machine& machine) override { TakeEvents(machine); }
  void WaitForInput(Machine& machine, int ms) override;
  void Wait(Machine& machine, double seconds, bool want_frame) override;
  void Present(Machine& machine, const hosts::ShownFrame& frame) override;
  void Tend(Machine& machine) override;
  double WakeBy(Machine& machine, double deadline, double now) override;
  void PlayTone(const ToneEvent& tone) override { sound_.OnTone(tone); }
  void Say(Machine& machine, const std::vector<std::string>& words) override {
    sound_.ReadAloud(machine, words, shell_.shown().last_shown() >= 0);
  }
  void SettingsChanged(const hosts::HostSettings& settings) override {
    sound_.SetGain(hosts::SoundGain(settings));
  }
  std::optional<uint16_t> ButtonsHeld() override {
    return DriverButtons(SDL_GetMouseState(nullptr, nullptr));
  }
  std::optional<uint8_t> ShiftFlags() override {
    return ShiftFlagsFromMods(static_cast<uint16_t>(SDL_GetModState()), false);
  }
  // The character of the key that put the card away.
  void CardClosed() override {
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_TEXTINPUT);
  }

  bool StartVideo(std::string& error);
  bool OpenWindow(bool fullscreen, std::string& error);
  void HandleEvent(const SDL_Event& e, Machine& machine);
  void HandleWindowEvent(const SDL_WindowEvent& e);
  void HandleButton(const SDL_MouseButtonEvent& e);
  // Takes the events that came; `came` when the wait just said something did.
  void TakeEvents(Machine& machine, bool came = false);
  // The next event within ms milliseconds, taken; false when none came.
  bool WaitForEvent(SDL_Event& e, int ms);
  void FollowDriverPosition(Machine& machine);
  void ToggleFullscreen();
  bool FullScreen() const;
  bool OnX() const;
  void SaveScreenshot(Machine& machine);
  void ShowTitleNote(const std::string& note);

  // In the order they go in reverse: the window's pictures before the window, SDL last.
  SdlLibrary library_;
  WindowHandle window_;
  // On an X display the idle wait is one poll of the connection; elsewhere SDL waits.
  std::unique_ptr<X11EventWait> x11_wait_;
  // Its drawing context belongs to the display, which closes with the window.
  WindowPicture picture_;
  hosts::SettingsFile settings_file_{{}};
  hosts::HostShell shell_;
  WindowSound sound_;  // after the shell, whose clock its thread follows

  // Full screen where no window manager makes it: a window without a border over the display.
  bool covering_display_ = false;
  int windowed_w_ = 0, windowed_h_ = 0;  // the size to go back to from that full screen
  std::filesystem::path picture_folder_;
  std::function<std::filesystem::path()> find_picture_folder_;
  double title_note_until_ = -1;  // while set, the title says where the last picture went
  Uint64 start_counter_ = 0;
  double counter_rate_ = 1;
  double quiet_wait_end_ = -1;  // when the last wait ran out without an event
  uint64_t placements_seen_ = 0;
  Uint64 last_responsive_ = 0;
};

SdlHost::~SdlHost() {
  shell_.SaveSettings();  // the window's size, which changes too often to save at every change
}

bool SdlHost::Open(const SdlOptions& options, std::string& error) {
  settings_file_ = hosts::SettingsFile(options.settings_file.empty() ? hosts::DefaultSettingsPath()
                                                                     : options.settings_file);
  const hosts::HostSettings settings = settings_file_.Load();
  // Without a settings file yet, the aids card greets the player first.
  const bool first_start =
      options.greet_first_start && !settings_file_.existed() && !settings_file_.path().empty();
  shell_.UseSettings(settings, &settings_file_, first_start);
  sound_.SetGain(hosts::SoundGain(settings));
  start_counter_ = SDL_GetPerformanceCounter();
  counter_rate_ = static_cast<double>(SDL_GetPerformanceFrequency());
  picture_folder_ = options.picture_folder;
  find_picture_folder_ = options.find_picture_folder;
  if (!StartVideo(error) || !OpenWindow(options.fullscreen || settings.fullscreen, error)) {
    return false;
  }
  SDL_StartTextInput();
  return true;
}

bool SdlHost::StartVideo(std::string& error) {
  // The picture is composed on the processor; handing it to the display directly is cheaper
  // than through a 3-D context, which on a machine without graphics acceleration would be a
  // software renderer with a thread per core.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  {
    const StartUpEnvironment quick;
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
  return true;
}

// The window at the size the player left it (when it still fits the display), or the largest
// 4:3 that fits; full screen over the display where no window manager makes it.
bool SdlHost::OpenWindow(bool fullscreen, std::string& error) {
  const hosts::HostSettings& settings = shell_.settings();
  SDL_Rect usable{0, 0, 1280, 1024};
  SDL_GetDisplayUsableBounds(0, &usable);
  int w = 0, h = 0;
  hosts::FirstWindowSize(usable.w, usable.h, w, h);
  if (settings.window_w > 0 && settings.window_w <= usable.w && settings.window_h <= usable.h) {
    w = settings.window_w;
    h = settings.window_h;
  }
  windowed_w_ = w;
  windowed_h_ = h;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (fullscreen) {
    SDL_Rect display{0, 0, w, h};
    if (OnX() && NoWindowManagerForFullScreen() && SDL_GetDisplayBounds(0, &display) == 0) {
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
  window_.reset(SDL_CreateWindow(kTitle, x, y, w, h, flags));
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_.get(), 320, 240);
  EndPlainlyWhenTheDisplayGoes(window_.get());
  HangUpAsTerminate();
  x11_wait_ = X11EventWait::Open(window_.get());
  if (!picture_.Open(window_.get())) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  return true;
}

bool SdlHost::FullScreen() const {
  return covering_display_ || (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlHost::OnX() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0;
}

void SdlHost::ToggleFullscreen() {
  SDL_Window* window = window_.get();
  const bool full = FullScreen();
  SDL_Rect display{};
  if (covering_display_) {
    covering_display_ = false;
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed_w_, windowed_h_);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  } else if (!full && OnX() && NoWindowManagerForFullScreen() &&
             SDL_GetDisplayBounds(0, &display) == 0) {
    covering_display_ = true;
    SDL_GetWindowSize(window, &windowed_w_, &windowed_h_);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
  } else {
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  shell_.RedrawWhole();
  shell_.settings().fullscreen = !full;
  shell_.SaveSettings();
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
  if (screenshot::WriteShownScreenshot(machine, path, error, hosts::ChoiceBandBelow)) {
    ShowTitleNote("picture saved to " + path.string());
  } else {
    std::fprintf(stderr, "toberick: cannot save %s: %s\n", path.c_str(), error.c_str());
    ShowTitleNote("no picture saved: " + error);
  }
}

void SdlHost::ShowTitleNote(const std::string& note) {
  SDL_SetWindowTitle(window_.get(), (std::string(kTitle) + " - " + note).c_str());
  title_note_until_ = Now() + kTitleNoteSeconds;
}

void SdlHost::TakeEvents(Machine& machine, bool came) {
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
}

bool SdlHost::WaitForEvent(SDL_Event& e, int ms) {
  if (!x11_wait_) return SDL_WaitEventTimeout(&e, ms) != 0;
  if (TakeQueuedEvent(e)) return true;
  if (!x11_wait_->Wait(ms)) return false;
  SDL_PumpEvents();
  return TakeQueuedEvent(e);
}

void SdlHost::WaitForInput(Machine& machine, int ms) {
  SDL_Event e;
  if (WaitForEvent(e, ms)) HandleEvent(e, machine);
}

void SdlHost::Wait(Machine& machine, double seconds, bool) {
  const int ms = hosts::WaitMilliseconds(seconds);
  if (x11_wait_) {
    if (x11_wait_->Wait(ms)) {
      TakeEvents(machine, true);
      shell_.Settle(machine);
    } else {
      quiet_wait_end_ = Now();
    }
    return;
  }
  // The wait takes the event that ends it: asked for none, SDL may drop it.
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, ms)) {
    HandleEvent(e, machine);
    TakeEvents(machine);
    shell_.Settle(machine);
  } else {
    quiet_wait_end_ = Now();
  }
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
      shell_.OnClose();
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(e.window);
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = e.key.keysym;
      // While a card is up every key is the card's.
      if (!shell_.holding()) {
        if ((k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER) &&
            (k.mod & KMOD_ALT)) {
          if (!e.key.repeat) ToggleFullscreen();
          break;
        }
        if (k.scancode == SDL_SCANCODE_F12) {
          if (!e.key.repeat) SaveScreenshot(machine);
          break;
        }
      }
      shell_.OnKey(KeyPressOf(k, e.key.repeat != 0));
      break;
    }
    case SDL_TEXTINPUT:
      if (TextInputAllowed(static_cast<uint16_t>(SDL_GetModState()))) {
        for (uint8_t c : TranslateText(e.text.text)) shell_.OnCharacter(c);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      HandleButton(e.button);
      break;
    case SDL_MOUSEMOTION: {
      if (shell_.holding()) break;
      int wx = 0, wy = 0, sx = 0, sy = 0;
      SDL_GetMouseState(&wx, &wy);
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_.get(), &ww, &wh);
      hosts::WindowToScreen(PictureRect(shell_, ww, wh), wx, wy, sx, sy);
      machine.mouse().SetHostPosition(sx, sy);
      break;
    }
    default:
      break;
  }
}

// A new size brings a new surface to draw; a window shown again only needs the surface sent
// again, which still holds the picture; moves and the pointer crossing the edge change nothing
// on it.
void SdlHost::HandleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_RESIZED:
      // Only a size the player gave the window is remembered, never the full screen's.
      if (!FullScreen()) {
        shell_.settings().window_w = e.data1;
        shell_.settings().window_h = e.data2;
      }
      shell_.RedrawWhole();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      shell_.RedrawWhole();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (shell_.settings().pause_on_focus_loss) shell_.RequestPause();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      shell_.SendAgain();
      break;
    default:
      break;
  }
}

// A press, with where it fell: on the picture (a card's line) or on the choices' band.
void SdlHost::HandleButton(const SDL_MouseButtonEvent& e) {
  hosts::ButtonPress press;
  press.buttons = e.button == SDL_BUTTON_LEFT     ? 1
                  : e.button == SDL_BUTTON_RIGHT  ? 2
                  : e.button == SDL_BUTTON_MIDDLE ? 4
                                                  : 0;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  const hosts::Rect r = PictureRect(shell_, ww, wh);
  if (e.x >= r.x && e.x < r.x + r.w && e.y >= r.y && e.y < r.y + r.h) {
    hosts::Point page;
    hosts::WindowToScreen(r, e.x, e.y, page.x, page.y);
    press.on_page = page;
  }
  hosts::Point band;
  if (shell_.choices().band_on() &&
      hosts::WindowToBand(hosts::LayOutWithBand(ww, wh), e.x, e.y, band.x, band.y)) {
    press.on_band = band;
  }
  shell_.OnPress(press);
}

// When the program places the pointer (driver function 4), the host's pointer follows, so the
// next movement of the hand continues from where the game put it.
void SdlHost::FollowDriverPosition(Machine& machine) {
  const uint64_t placements = machine.mouse().placements();
  const bool placed = placements != placements_seen_;
  placements_seen_ = placements;
  if (!placed || !(SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_INPUT_FOCUS)) return;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  hosts::Rect r = PictureRect(shell_, ww, wh);
  int wx = r.x + (machine.mouse().x() * r.w + r.w / 2) / kScreenWidth;
  int wy = r.y + (machine.mouse().y() * r.h + r.h / 2) / kScreenHeight;
  SDL_WarpMouseInWindow(window_.get(), wx, wy);
  SDL_FlushEvent(SDL_MOUSEMOTION);
}

void SdlHost::Tend(Machine& machine) {
  if (title_note_until_ >= 0 && Now() >= title_note_until_) {
    SDL_SetWindowTitle(window_.get(), kTitle);
    title_note_until_ = -1;
  }
  FollowDriverPosition(machine);
  sound_.RestWhenQuiet(machine);
}

// Besides what the shell waits for: a quiet audio device to close, the title's note to take
// down, words held back until the first picture was out.
double SdlHost::WakeBy(Machine& machine, double deadline, double now) {
  deadline = sound_.WakeBy(machine, deadline, now, shell_.shown().last_shown() >= 0);
  if (title_note_until_ >= 0) deadline = std::min(deadline, title_note_until_);
  return deadline;
}

void SdlHost::Present(Machine& machine, const hosts::ShownFrame& frame) {
  picture_.Present(window_.get(), shell_, machine, frame);
  // The system pointer hides over the picture while the game shows its own.
  SDL_ShowCursor(frame.extras.pointer_visible ? SDL_DISABLE : SDL_ENABLE);
  sound_.Start();
}

}  // namespace

std::unique_ptr<Host> CreateSdlHost(const SdlOptions& options, std::string& error) {
  auto host = std::make_unique<SdlHost>();
  if (!host->Open(options, error)) return nullptr;
  return host;
}

}  // namespace tob::sdl
