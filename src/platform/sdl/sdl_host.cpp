// The window backend. Everything host-specific about playing in a window lives here: the
// picture (sharp-bilinear scaling to 4:3, letterboxed), the keys and the mouse, the speaker's
// sound, and waiting without burning a core.
#include "platform/sdl/sdl_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/ega.h"
#include "platform/present/frame_presenter.h"
#include "platform/present/letterbox.h"
#include "platform/present/tone_synth.h"
#include "platform/screenshot/screenshot.h"
#include "platform/sdl/key_translation.h"

namespace tob {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kCursorBlinkSeconds = 0.25;  // each phase of the text-mode cursor
constexpr int kAudioRate = 48000;
constexpr double kAudioLatency = 0.02;  // seconds between a tone's time and its first sample
// An open audio device wakes its thread for every buffer, sound or not: after this long in
// silence it is closed, and the next tone opens it again.
constexpr double kAudioRestSeconds = 2.0;
constexpr double kTitleNoteSeconds = 2;  // how long the title says where a picture went
constexpr const char* kTitle = "TOBERICK";

class SdlHost final : public Host {
 public:
  ~SdlHost() override;
  bool Open(const SdlOptions& options, std::string& error);

  double Now() override {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_counter_) / counter_rate_;
  }
  void Idle(Machine& machine) override;
  void OnTone(const ToneEvent& tone) override;

 private:
  static void AudioCallback(void* self, Uint8* stream, int len);
  void OpenAudio();
  void RestAudioWhenQuiet();
  void FillAudio(float* out, int n);
  void HandleEvent(const SDL_Event& e, Machine& machine);
  void FollowDriverPosition(Machine& machine);
  void Present(Machine& machine);
  present::PictureExtras Extras(Machine& machine);
  bool PictureChanged(Machine& machine);
  void ToggleFullscreen();
  void SaveScreenshot(Machine& machine);
  void ShowTitleNote(const std::string& note);

  SDL_Window* window_ = nullptr;
  std::filesystem::path picture_folder_;
  double title_note_until_ = -1;  // while set, the title says where the last picture went
  // The picture is composed straight into the window's surface when that holds 0x00RRGGBB
  // pixels; only a surface of another format needs this frame of its size beside it.
  SDL_Surface* frame_ = nullptr;
  SDL_Surface* drawn_surface_ = nullptr;  // the window surface the picture was last drawn for
  present::FramePresenter presenter_;
  SDL_AudioDeviceID audio_ = 0;
  std::unique_ptr<present::ToneSynth> synth_;  // none when there is no sound at all
  double audio_time_ = -1;                     // machine time of the next audio sample
  double quiet_since_ = -1;                    // when the open device last fell silent

  Uint64 start_counter_ = 0;
  double counter_rate_ = 1;
  double last_present_ = -1;
  bool must_present_ = true;  // the whole picture is to be drawn again
  bool must_send_ = false;    // the window is to be sent the surface again as it is
  present::PictureExtras shown_extras_;
  uint64_t placements_seen_ = 0;
  bool insert_on_ = false;
  uint16_t latched_buttons_ = 0;  // pressed since the program last read the buttons
  uint64_t latch_reads_ = 0;
  bool quit_ = false;
};

SdlHost::~SdlHost() {
  if (audio_) SDL_CloseAudioDevice(audio_);
  if (frame_) SDL_FreeSurface(frame_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool SdlHost::Open(const SdlOptions& options, std::string& error) {
  start_counter_ = SDL_GetPerformanceCounter();
  counter_rate_ = static_cast<double>(SDL_GetPerformanceFrequency());
  // The picture is composed on the processor; handing it to the display directly is cheaper
  // than through a 3-D context, which on a machine without graphics acceleration would be a
  // software renderer with a thread per core.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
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
  present::FirstWindowSize(usable.w, usable.h, w, h);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  picture_folder_ = options.picture_folder;
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  if (!SDL_GetWindowSurface(window_)) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }

  // Sound is welcome but not required: without it the speaker keeps its timing in silence. The
  // device opens with the first tone.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
    synth_ = std::make_unique<present::ToneSynth>(kAudioRate);
  SDL_StartTextInput();
  return true;
}

void SdlHost::OnTone(const ToneEvent& tone) {
  if (!synth_) return;
  synth_->Add(tone);
  if (!audio_ && tone.hz > 0 && tone.sound_seconds > 0) OpenAudio();
}

void SdlHost::OpenAudio() {
  SDL_AudioSpec want{}, have{};
  want.freq = kAudioRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 480;  // 10 ms at 48 kHz: low latency, and a whole number of milliseconds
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

void SdlHost::RestAudioWhenQuiet() {
  if (!audio_) return;
  if (!synth_->Quiet()) {
    quiet_since_ = -1;
  } else if (quiet_since_ < 0) {
    quiet_since_ = Now();
  } else if (Now() - quiet_since_ >= kAudioRestSeconds) {
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
  }
}

void SdlHost::AudioCallback(void* self, Uint8* stream, int len) {
  static_cast<SdlHost*>(self)->FillAudio(reinterpret_cast<float*>(stream),
                                         len / static_cast<int>(sizeof(float)));
}

void SdlHost::FillAudio(float* out, int n) {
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
}

void SdlHost::ToggleFullscreen() {
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  must_present_ = true;
}

// Saves the picture as the player sees it, under a name with the date and time (and a number
// when several are taken within a second), and says in the title where it went.
void SdlHost::SaveScreenshot(Machine& machine) {
  char stamp[32];
  std::time_t t = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "toberick-%Y%m%d-%H%M%S", std::localtime(&t));
  std::error_code ec;
  std::filesystem::path path = picture_folder_ / (std::string(stamp) + ".png");
  for (int n = 2; std::filesystem::exists(path, ec) && n < 1000; ++n)
    path = picture_folder_ / (std::string(stamp) + "-" + std::to_string(n) + ".png");
  std::string error;
  if (WriteShownScreenshot(machine, path, error)) {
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

void SdlHost::HandleEvent(const SDL_Event& e, Machine& machine) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      // A new size brings a new surface to draw; a window shown again only needs the surface
      // sent again, which still holds the picture; focus, moves and the pointer crossing the
      // edge change nothing on it.
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          must_present_ = true;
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
      present::WindowToScreen(present::LetterboxRect(ww, wh), wx, wy, sx, sy);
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
  present::Rect r = present::LetterboxRect(ww, wh);
  int wx = r.x + (machine.mouse().x() * r.w + r.w / 2) / kScreenWidth;
  int wy = r.y + (machine.mouse().y() * r.h + r.h / 2) / kScreenHeight;
  SDL_WarpMouseInWindow(window_, wx, wy);
  SDL_FlushEvent(SDL_MOUSEMOTION);
}

present::PictureExtras SdlHost::Extras(Machine& machine) {
  const MouseDriver& m = machine.mouse();
  present::PictureExtras extras;
  extras.cursor_on = std::fmod(Now(), 2 * kCursorBlinkSeconds) < kCursorBlinkSeconds;
  extras.pointer_visible = m.pointer_visible();
  extras.pointer_x = m.x();
  extras.pointer_y = m.y();
  return extras;
}

bool SdlHost::PictureChanged(Machine& machine) {
  const Screen& s = machine.screen();
  const present::PictureExtras extras = Extras(machine);
  const bool blinking = s.mode() != ScreenMode::kGraphics && s.cursor_visible();
  return must_present_ || must_send_ || !s.changed().empty() ||
         (blinking && extras.cursor_on != shown_extras_.cursor_on) ||
         extras.pointer_visible != shown_extras_.pointer_visible ||
         (extras.pointer_visible && (extras.pointer_x != shown_extras_.pointer_x ||
                                     extras.pointer_y != shown_extras_.pointer_y));
}

// Only the part of the picture that changed is composed and sent: a blinking cursor costs a few
// hundred pixels a blink, not a frame.
void SdlHost::Present(Machine& machine) {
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
  const present::PictureExtras extras = Extras(machine);
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  const present::Region wrote =
      presenter_.Update(machine.screen(), extras, static_cast<uint32_t*>(target->pixels),
                        target->pitch / 4, w, h, whole);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  drawn_surface_ = window_surface;
  if (must_send_) {
    if (target != window_surface) SDL_BlitSurface(frame_, nullptr, window_surface, nullptr);
    SDL_UpdateWindowSurface(window_);
  } else if (!wrote.empty()) {
    SDL_Rect dirty{wrote.x0, wrote.y0, wrote.x1 - wrote.x0, wrote.y1 - wrote.y0};
    if (target != window_surface) {
      SDL_Rect to = dirty;
      SDL_BlitSurface(frame_, &dirty, window_surface, &to);
    }
    SDL_UpdateWindowSurfaceRects(window_, &dirty, 1);
  }

  // The system pointer hides over the picture while the game shows its own.
  SDL_ShowCursor(extras.pointer_visible ? SDL_DISABLE : SDL_ENABLE);

  last_present_ = Now();
  must_present_ = false;
  must_send_ = false;
  shown_extras_ = extras;
}

void SdlHost::Idle(Machine& machine) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e, machine);
  if (quit_) throw ProgramExit{0};
  if (title_note_until_ >= 0 && Now() >= title_note_until_) {
    SDL_SetWindowTitle(window_, kTitle);
    title_note_until_ = -1;
  }

  // A quick click can be pressed and released between two looks of the program at the mouse;
  // the press is held until the program has read the buttons once after it.
  const uint16_t down = sdl::DriverButtons(SDL_GetMouseState(nullptr, nullptr));
  if (latched_buttons_ && machine.mouse().status_reads() > latch_reads_) latched_buttons_ = 0;
  machine.mouse().SetHostButtons(down | latched_buttons_);
  machine.keyboard().SetShiftFlags(
      sdl::ShiftFlagsFromMods(static_cast<uint16_t>(SDL_GetModState()), insert_on_));
  FollowDriverPosition(machine);
  RestAudioWhenQuiet();

  const bool changed = PictureChanged(machine);
  const double since = Now() - last_present_;
  if (changed && since >= kFrameSeconds) Present(machine);

  // Sleep until something can happen: an input event, the clock's next tick (the program sees
  // time only in ticks), the end of what the speaker is playing (the program may be waiting for
  // it), the text cursor's next blink, or the next frame when a picture is waiting.
  const double now = Now();
  double deadline = machine.clock().NextTickMonotonic();
  const double sound_end = machine.speaker().QueueEnd();
  if (sound_end > now) deadline = std::min(deadline, sound_end);
  const Screen& s = machine.screen();
  if (s.mode() != ScreenMode::kGraphics && s.cursor_visible()) {
    deadline =
        std::min(deadline, (std::floor(now / kCursorBlinkSeconds) + 1) * kCursorBlinkSeconds);
  }
  if (changed && since < kFrameSeconds)
    deadline = std::min(deadline, last_present_ + kFrameSeconds);
  // A millisecond past the deadline, so that the clock has surely moved when we look again.
  int wait_ms = static_cast<int>(std::ceil((deadline - now) * 1000.0)) + 1;
  wait_ms = std::clamp(wait_ms, 1, 100);
  if (SDL_WaitEventTimeout(nullptr, wait_ms)) {
    while (SDL_PollEvent(&e)) HandleEvent(e, machine);
    if (quit_) throw ProgramExit{0};
  }
}

}  // namespace

std::unique_ptr<Host> CreateSdlHost(const SdlOptions& options, std::string& error) {
  auto host = std::make_unique<SdlHost>();
  if (!host->Open(options, error)) return nullptr;
  return host;
}

}  // namespace tob
