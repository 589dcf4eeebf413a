// The browser host. Idle() suspends the program (Asyncify) until the next input event, timer or
// animation frame, so a waiting game costs the tab nearly nothing; everything the page saw in the
// meantime arrives here as a short list of events.
#include "platform/web/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/ega.h"
#include "platform/present/bios_keys.h"
#include "platform/present/host_controls.h"
#include "platform/present/host_settings.h"
#include "platform/present/host_timing.h"
#include "platform/present/letterbox.h"
#include "platform/present/overlay_raster.h"
#include "platform/present/sharp_scaler.h"
#include "platform/present/tone_synth.h"
#include "platform/web/web_events.h"

// The page's side of the bridge; page.js defines Module.tob.
// clang-format off
EM_JS(int, tob_page_ready, (), { return (Module.tob && Module.tob.canvas) ? 1 : 0; });
EM_JS(int, tob_take_events, (int* out, int capacity), { return Module.tob.takeEvents(out, capacity); });
EM_JS(void, tob_viewport, (int* w, int* h), { Module.tob.viewport(w, h); });
EM_JS(void, tob_blit, (const void* rgba, int x, int y, int w, int h, int dx, int dy, int dw, int dh),
      { Module.tob.blit(rgba, x, y, w, h, dx, dy, dw, dh); });
EM_JS(void, tob_pointer_shown, (int shown), { Module.tob.pointerShown(shown); });
EM_JS(int, tob_audio_rate, (), { return Module.tob.audioRate(); });
EM_JS(void, tob_page_ended, (), { Module.tob.ended(); });
EM_JS(void, tob_audio_gain, (double gain), { Module.tob.audioGain(gain); });
EM_JS(double, tob_clock_speed, (), { return Module.tob.speed || 1; });
EM_JS(void, tob_audio_play, (const float* samples, int n, double start, double now),
      { Module.tob.audioPlay(samples, n, start, now); });
EM_JS(void, tob_save_scores, (const char* path), { Module.tob.saveScores(UTF8ToString(path)); });
EM_JS(void, tob_screenshot, (const void* rgba), { Module.tob.screenshot(rgba); });
EM_ASYNC_JS(void, tob_wait, (int ms, int want_frame), { await Module.tob.wait(ms, want_frame); });
// clang-format on

namespace tob {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// Sound is rendered a little ahead and scheduled on the audio clock; the lead keeps it gapless
// between two passes of the program, and stays short so that a stopped tone stops soon.
constexpr double kAudioLatency = 0.06;
constexpr double kAudioAhead = 0.12;
constexpr double kAudioPump = 0.03;  // the longest wait while sound is being rendered

class WebHost;
WebHost* g_host = nullptr;  // for the page's test hooks

class WebHost final : public Host {
 public:
  WebHost() {
    start_ = emscripten_get_now() / 1000.0;
    // The page's tests may run the clock faster, to play a whole game in a minute; the sound
    // is then left out, since it would not fit the time it is played in.
    speed_ = std::clamp(tob_clock_speed(), 1.0, 1000.0);
    if (const int rate = tob_audio_rate(); rate > 0 && speed_ == 1.0) {
      synth_ = std::make_unique<present::ToneSynth>(rate);
      audio_rate_ = rate;
    }
    g_host = this;
  }
  // The program is over when its host goes: the page says so and offers another game.
  ~WebHost() override {
    if (g_host == this) g_host = nullptr;
    tob_page_ended();
  }

  // While the game is paused its clock stands still, so no wait of the game runs on.
  double Now() override {
    const double real = paused_ ? pause_began_ : emscripten_get_now() / 1000.0;
    return (real - start_ - paused_seconds_) * speed_;
  }
  void Idle(Machine& machine) override;
  void OnTone(const ToneEvent& tone) override {
    if (!synth_) return;
    synth_->Add(tone);
    tone_end_ = std::max(tone_end_, tone.start + tone.sound_seconds + tone.silent_seconds);
  }

  // The shown page as RGB, for the page's test hook and screenshots.
  const uint32_t* ShownRgb(Machine& machine, bool with_pointer) {
    test_rgb_.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    machine.screen().RenderRgb(test_rgb_.data(), false);
    if (with_pointer && machine.mouse().pointer_visible()) {
      DrawPointerArrow(test_rgb_.data(), machine.mouse().x(), machine.mouse().y());
    }
    return test_rgb_.data();
  }
  Machine* machine() const { return machine_; }

 private:
  void TakeEvents(Machine& machine);
  bool HostKey(present::HostKey key, int bits, Machine& machine);
  void PauseWithHelp(Machine& machine);
  void Present(Machine& machine);
  bool PictureChanged(Machine& machine, bool cursor_phase);
  void PumpAudio();
  void KeepScores(Machine& machine);
  void SaveScreenshot(Machine& machine);

  double start_ = 0;
  double speed_ = 1;
  Machine* machine_ = nullptr;
  present::SharpScaler scaler_;
  std::vector<uint32_t> rgb_ = std::vector<uint32_t>(kScreenWidth * kScreenHeight);
  std::vector<uint32_t> shown_rgb_ = std::vector<uint32_t>(kScreenWidth * kScreenHeight);
  std::vector<uint32_t> frame_;  // the picture at canvas size, 0x00RRGGBB
  std::vector<uint32_t> rgba_;   // the same as the page's canvas wants it
  std::vector<OverlayMark> shown_marks_;
  std::vector<uint32_t> test_rgb_;
  present::Rect frame_rect_;
  double last_present_ = -1;
  bool must_present_ = true;
  uint64_t shown_generation_ = ~0ULL;
  bool shown_cursor_phase_ = false;
  bool shown_pointer_ = false;
  int shown_pointer_x_ = -1, shown_pointer_y_ = -1;

  std::unique_ptr<present::ToneSynth> synth_;
  int audio_rate_ = 0;
  double tone_end_ = 0;         // machine time when the last tone heard of is over
  double rendered_until_ = -1;  // machine time up to which sound has been scheduled
  std::vector<float> samples_;

  uint8_t page_shift_flags_ = 0;
  bool insert_on_ = false;
  present::HostSettings settings_;  // the aids and the sound level, for this visit
  bool pause_requested_ = false;
  bool paused_ = false;
  bool pause_ended_ = false;
  double pause_began_ = 0;
  double paused_seconds_ = 0;
  uint16_t swallowed_buttons_ = 0;  // the press that ended a pause, until it is let go
  uint16_t buttons_down_ = 0;
  uint16_t latched_buttons_ = 0;  // pressed since the program last read the buttons
  uint64_t latch_reads_ = 0;

  bool scores_known_ = false;
  struct stat scores_stat_ {};
};

void WebHost::TakeEvents(Machine& machine) {
  int buffer[web::kEventInts * 64];
  for (;;) {
    const int n = tob_take_events(buffer, static_cast<int>(std::size(buffer)));
    for (int i = 0; i + web::kEventInts <= n; i += web::kEventInts) {
      const int* e = buffer + i;
      switch (static_cast<web::Event>(e[0])) {
        case web::Event::kKey: {
          const auto key = static_cast<present::HostKey>(e[1]);
          const present::KeyMods mods = web::ModsFromBits(e[3]);
          if (paused_) {
            pause_ended_ = true;  // the key is the host's: the game does not see it
            break;
          }
          if (HostKey(key, e[3], machine)) break;
          if (key == present::HostKey::kInsert ||
              (key == present::HostKey::kKeypad0 && !mods.num_lock)) {
            insert_on_ = !insert_on_;
          }
          if (auto bios = present::TranslateKeyDown(key, static_cast<char32_t>(e[2]), mods)) {
            if (bios->extended) {
              machine.keyboard().PushExtended(bios->code);
            } else {
              machine.keyboard().PushChar(bios->code);
            }
          }
          break;
        }
        case web::Event::kText:
          if (paused_) break;
          if (uint8_t c = present::UnicodeToCp437(static_cast<char32_t>(e[1]))) {
            machine.keyboard().PushChar(c);
          }
          break;
        case web::Event::kShiftFlags:
          page_shift_flags_ = web::ShiftFlagsFromBits(e[1]);
          break;
        case web::Event::kPointer: {
          int vw = 0, vh = 0, sx = 0, sy = 0;
          tob_viewport(&vw, &vh);
          present::WindowToScreen(present::LetterboxRect(vw, vh), e[1], e[2], sx, sy);
          machine.mouse().SetHostPosition(sx, sy);
          break;
        }
        case web::Event::kButtons: {
          const auto down = static_cast<uint16_t>(e[1] & 7);
          const uint16_t pressed = down & ~buttons_down_;
          if (paused_ && pressed) {
            swallowed_buttons_ |= pressed;
            pause_ended_ = true;
          } else if (pressed) {
            latched_buttons_ |= pressed;
            latch_reads_ = machine.mouse().status_reads();
          }
          buttons_down_ = down;
          swallowed_buttons_ &= down;
          break;
        }
        case web::Event::kResize:
          must_present_ = true;
          break;
        case web::Event::kScreenshot:
          SaveScreenshot(machine);
          break;
      }
    }
    if (n < static_cast<int>(std::size(buffer))) break;
  }
}

bool WebHost::PictureChanged(Machine& machine, bool cursor_phase) {
  const Screen& s = machine.screen();
  const MouseDriver& m = machine.mouse();
  const bool blinking = s.mode() != ScreenMode::kGraphics && s.cursor_visible();
  return must_present_ || s.generation() != shown_generation_ ||
         (blinking && cursor_phase != shown_cursor_phase_) ||
         m.pointer_visible() != shown_pointer_ ||
         (m.pointer_visible() && (m.x() != shown_pointer_x_ || m.y() != shown_pointer_y_)) ||
         ShownMarks(s, machine.overlay(), Now()) != shown_marks_;
}

present::Region Union(const present::Region& a, const present::Region& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

present::Region FromBox(const present::OutputBox& b) { return {b.x0, b.y0, b.x1, b.y1}; }

uint32_t ToRgba(uint32_t rgb) {
  // ImageData wants the bytes R, G, B, A in memory: on this little-endian machine, 0xAABBGGRR.
  return 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

// The canvas covers the letterboxed picture at the device's own pixels; only the part that
// changed is scaled and handed to the page. The overlay's marks are drawn over the scaled
// picture, so that they are sharp at any size and never part of the page.
void WebHost::Present(Machine& machine) {
  const Screen& s = machine.screen();
  const MouseDriver& m = machine.mouse();
  const Overlay& overlay = machine.overlay();
  const bool cursor_phase = present::CursorPhaseOn(Now());
  s.RenderRgb(rgb_.data(), cursor_phase);
  ApplyDisplayColours(overlay, rgb_.data(), rgb_.size());
  if (m.pointer_visible()) DrawPointerArrow(rgb_.data(), m.x(), m.y());
  std::vector<OverlayMark> marks = ShownMarks(s, overlay, Now());

  int vw = 0, vh = 0;
  tob_viewport(&vw, &vh);
  const present::Rect r = present::LetterboxRect(std::max(vw, 4), std::max(vh, 3));
  bool full = must_present_;
  if (r.w != frame_rect_.w || r.h != frame_rect_.h || r.x != frame_rect_.x ||
      r.y != frame_rect_.y || frame_.empty()) {
    frame_rect_ = r;
    frame_.assign(static_cast<std::size_t>(r.w) * r.h, 0);
    rgba_.assign(frame_.size(), 0);
    scaler_.Configure(r.w, r.h);
    full = true;
  }
  present::Region out;
  if (full) {
    out = present::Region{0, 0, r.w, r.h};
  } else {
    const present::Region src = present::ChangedRegion(shown_rgb_.data(), rgb_.data());
    if (!src.empty()) out = scaler_.OutputRegion(src);
    // Marks that come, go or cover a change are drawn afresh over freshly scaled pixels.
    const present::Region old_marks = FromBox(present::MarksBounds(shown_marks_, r.w, r.h));
    const present::Region new_marks = FromBox(present::MarksBounds(marks, r.w, r.h));
    if (marks != shown_marks_) out = Union(out, Union(old_marks, new_marks));
    if (!out.empty()) out = Union(out, new_marks);
  }
  if (!out.empty()) {
    scaler_.Draw(rgb_.data(), frame_.data(), r.w, out);
    if (!marks.empty()) present::DrawOverlayMarks(marks, frame_.data(), r.w, r.w, r.h);
    for (int y = out.y0; y < out.y1; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * r.w;
      for (int x = out.x0; x < out.x1; ++x) rgba_[row + x] = ToRgba(frame_[row + x]);
    }
    tob_blit(rgba_.data(), r.x, r.y, r.w, r.h, out.x0, out.y0, out.x1 - out.x0, out.y1 - out.y0);
  }
  shown_rgb_.swap(rgb_);
  shown_marks_ = std::move(marks);
  tob_pointer_shown(m.pointer_visible() ? 1 : 0);

  last_present_ = Now();
  must_present_ = false;
  shown_generation_ = s.generation();
  shown_cursor_phase_ = cursor_phase;
  shown_pointer_ = m.pointer_visible();
  shown_pointer_x_ = m.x();
  shown_pointer_y_ = m.y();
}

// The F-keys the game never uses belong to the host, as in the window: F1 help and pause, F2
// symbols, F3 hint, F4 colour-blind colours, F6 and F7 the sound level. (F5 stays the browser's
// reload; the page's Sound button mutes.)
bool WebHost::HostKey(present::HostKey key, int bits, Machine& machine) {
  if (bits & (web::kLeftShift | web::kRightShift | web::kCtrl | web::kLeftAlt | web::kRightAlt)) {
    return false;
  }
  for (auto action : {present::HostAction::kHelp, present::HostAction::kSymbols,
                      present::HostAction::kHint, present::HostAction::kPalette,
                      present::HostAction::kVolumeDown, present::HostAction::kVolumeUp}) {
    const int f = present::HostActionKey(action);
    if (static_cast<int>(key) != static_cast<int>(present::HostKey::kF1) + f - 1) continue;
    if (action == present::HostAction::kHelp) {
      pause_requested_ = true;
      return true;
    }
    present::ApplyHostAction(action, settings_, machine.overlay(), Now());
    tob_audio_gain(present::SoundGain(settings_));
    return true;
  }
  return false;
}

// The help card, with the game and its clock held until any key or click.
void WebHost::PauseWithHelp(Machine& machine) {
  pause_requested_ = false;
  pause_began_ = emscripten_get_now() / 1000.0;
  paused_ = true;
  pause_ended_ = false;
  // A notice still showing would lie over the card, its time standing still with the clock.
  machine.overlay().ClearLayer(OverlayLayer::kNotice);
  machine.overlay().SetLayer(OverlayLayer::kCard, present::HelpCard());
  must_present_ = true;
  while (!pause_ended_) {
    if (PictureChanged(machine, false)) Present(machine);
    tob_wait(1000, 0);
    TakeEvents(machine);
  }
  machine.overlay().ClearLayer(OverlayLayer::kCard);
  paused_seconds_ += emscripten_get_now() / 1000.0 - pause_began_;
  paused_ = false;
  must_present_ = true;
}

// Renders what the speaker plays a little ahead of time and hands it to Web Audio, which plays it
// at the matching moment of its own clock. Silence is never scheduled.
void WebHost::PumpAudio() {
  if (!synth_) return;
  const double now = Now();
  const double earliest = now + kAudioLatency;
  if (rendered_until_ < earliest) rendered_until_ = earliest;  // fell behind: start afresh
  const double until = std::min(now + kAudioLatency + kAudioAhead, tone_end_ + 0.01);
  if (until <= rendered_until_) return;
  const int n = static_cast<int>(std::ceil((until - rendered_until_) * audio_rate_));
  if (n <= 0) return;
  samples_.resize(static_cast<std::size_t>(n));
  synth_->Render(samples_.data(), n, rendered_until_);
  tob_audio_play(samples_.data(), n, rendered_until_, now);
  rendered_until_ += static_cast<double>(n) / audio_rate_;
}

// The page keeps the score table in the browser's storage; it is handed over whenever the game
// has written it, so that nothing is lost when the tab closes.
void WebHost::KeepScores(Machine& machine) {
  const std::string path = machine.files().Resolve("TOBERICK.TOP").string();
  struct stat now {};
  if (::stat(path.c_str(), &now) != 0) now = {};  // none yet: all zero
  const bool same = now.st_mtim.tv_sec == scores_stat_.st_mtim.tv_sec &&
                    now.st_mtim.tv_nsec == scores_stat_.st_mtim.tv_nsec &&
                    now.st_size == scores_stat_.st_size && now.st_ino == scores_stat_.st_ino;
  const bool first_look = !scores_known_;
  scores_known_ = true;
  if (same) return;
  scores_stat_ = now;
  if (!first_look && now.st_ino != 0) tob_save_scores(path.c_str());
}

void WebHost::SaveScreenshot(Machine& machine) {
  const uint32_t* rgb = ShownRgb(machine, true);
  std::vector<uint32_t> rgba(rgb, rgb + static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  for (uint32_t& p : rgba) p = ToRgba(p);
  tob_screenshot(rgba.data());
}

void WebHost::Idle(Machine& machine) {
  machine_ = &machine;
  TakeEvents(machine);
  if (pause_requested_) PauseWithHelp(machine);

  // A quick click can be pressed and released between two looks of the program at the mouse;
  // the press is held until the program has read the buttons once after it.
  if (latched_buttons_ && machine.mouse().status_reads() > latch_reads_) latched_buttons_ = 0;
  machine.mouse().SetHostButtons((buttons_down_ & ~swallowed_buttons_) | latched_buttons_);
  machine.keyboard().SetShiftFlags(page_shift_flags_ |
                                   (insert_on_ ? shiftbit::kInsert : uint8_t{0}));

  const bool cursor_phase = present::CursorPhaseOn(Now());
  const bool changed = PictureChanged(machine, cursor_phase);
  const double since = Now() - last_present_;
  if (changed && since >= kFrameSeconds) Present(machine);
  PumpAudio();
  KeepScores(machine);

  // Wait until something can happen: an input event, what the program can next see change, the
  // next frame when a picture is waiting, or the next piece of sound to render.
  const double now = Now();
  double deadline = present::MachineWakeDeadline(machine, now);
  if (synth_ && tone_end_ > rendered_until_) deadline = std::min(deadline, now + kAudioPump);
  const bool want_frame = changed && since < kFrameSeconds;
  int wait_ms = static_cast<int>(std::ceil((deadline - now) * 1000.0 / speed_)) + 1;
  wait_ms = std::clamp(wait_ms, 1, 100);
  tob_wait(wait_ms, want_frame ? 1 : 0);
}

}  // namespace

std::unique_ptr<Host> CreateWebHost(std::string& error) {
  if (!tob_page_ready()) {
    error = "no page to play in";
    return nullptr;
  }
  return std::make_unique<WebHost>();
}

}  // namespace tob

// Test hooks for the page's browser tests: the shown picture and a row of the text shadow.
extern "C" {

EMSCRIPTEN_KEEPALIVE const uint32_t* tob_test_shown_rgb() {
  if (!tob::g_host || !tob::g_host->machine()) return nullptr;
  return tob::g_host->ShownRgb(*tob::g_host->machine(), false);
}

EMSCRIPTEN_KEEPALIVE const char* tob_test_row_text(int row) {
  static std::string text;
  if (!tob::g_host || !tob::g_host->machine()) return "";
  text = tob::g_host->machine()->screen().ShownRowText(row);
  return text.c_str();
}

}  // extern "C"

extern "C" {

// The centre of the square the game would accept for the move now asked for, or false.
EMSCRIPTEN_KEEPALIVE int tob_test_hint(int* xy) {
  if (!tob::g_host || !tob::g_host->machine()) return 0;
  for (const tob::OverlayMark& m :
       tob::g_host->machine()->overlay().layer(tob::OverlayLayer::kHint)) {
    if (m.shape == tob::MarkShape::kOutline) {
      xy[0] = m.x + m.w / 2;
      xy[1] = m.y + m.h / 2;
      return 1;
    }
  }
  return 0;
}

}  // extern "C"
