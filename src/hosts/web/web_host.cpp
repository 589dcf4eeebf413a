// The browser host: a thin adapter under the host shell (hosts/shared/host_shell.h), which holds
// the rules of a player's host (pause and the cards, the host keys, the button latch, what was
// shown). Its wait suspends the program (Asyncify) until the next input event, timer or
// animation frame, so a waiting game costs the tab nearly nothing; everything the page saw in the
// meantime arrives here as a short list of events.
#include "hosts/web/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "hosts/shared/bios_keys.h"
#include "hosts/shared/choice_buttons.h"
#include "hosts/shared/dirty_boxes.h"
#include "hosts/shared/frame_presenter.h"
#include "hosts/shared/host_controls.h"
#include "hosts/shared/host_settings.h"
#include "hosts/shared/host_shell.h"
#include "hosts/shared/host_timing.h"
#include "hosts/shared/letterbox.h"
#include "hosts/shared/output_parts.h"
#include "hosts/shared/tone_synth.h"
#include "hosts/web/web_events.h"
#include "platform/screen/ega.h"

// The page's side of the bridge; page.js defines Module.tob.
// clang-format off
EM_JS(int, tob_page_ready, (), { return (Module.tob && Module.tob.canvas) ? 1 : 0; });
EM_JS(int, tob_take_events, (int* out, int capacity), { return Module.tob.takeEvents(out, capacity); });
EM_JS(void, tob_viewport, (int* w, int* h), { Module.tob.viewport(w, h); });
// tob_blit: the canvas at x, y, w x h of the viewport; rgba the dw x dh pixels of its part at dx, dy.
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
EM_JS(void, tob_keep_game, (const char* path), { Module.tob.keepGame(UTF8ToString(path)); });
// What the game waits for, as the strip's choices (see ChoicesJson); what to say aloud; whether
// read-aloud is on. The page may be older than the program, so each is used only if it is there.
EM_JS(void, tob_choices, (const char* json),
      { if (Module.tob.choices) Module.tob.choices(JSON.parse(UTF8ToString(json))); });
EM_JS(void, tob_say, (const char* text), { if (Module.tob.say) Module.tob.say(UTF8ToString(text)); });
EM_JS(void, tob_read_aloud, (int on), { if (Module.tob.readAloud) Module.tob.readAloud(on); });
EM_JS(void, tob_choices_shown, (int on),
      { if (Module.tob.choicesShown) Module.tob.choicesShown(on); });
EM_ASYNC_JS(void, tob_wait, (int ms, int want_frame), { await Module.tob.wait(ms, want_frame); });
// clang-format on

namespace tob::web {
namespace {

// The page's pixels are handed over in bands of at most this many, so that only a small buffer
// in the page's byte order is kept besides the picture itself.
constexpr int kBandPixels = 1 << 18;
// Sound is rendered a little ahead and scheduled on the audio clock; the lead keeps it gapless
// between two passes of the program, and stays short so that a stopped tone stops soon.
constexpr double kAudioLatency = 0.06;
constexpr double kAudioAhead = 0.12;
constexpr double kAudioPump = 0.03;  // the longest wait while sound is being rendered

hosts::ShellOptions PageShellOptions() {
  hosts::ShellOptions options;
  options.card_host = hosts::CardHost::kPage;
  options.hold_look_ms = 1000;
  return options;
}

class WebHost;
WebHost* g_host = nullptr;  // for the page's test hooks

class WebHost final : public Host, private hosts::ShellAdapter {
 public:
  explicit WebHost(std::string score_file)
      : score_file_(std::move(score_file)), shell_(*this, PageShellOptions()) {
    shell_.presenter().SetLetterboxed(false);  // the page places its canvas over the picture
    start_ = emscripten_get_now() / 1000.0;
    // The page's tests may run the clock faster, to play a whole game in a minute; the sound
    // is then left out, since it would not fit the time it is played in.
    speed_ = std::clamp(tob_clock_speed(), 1.0, 1000.0);
    if (const int rate = tob_audio_rate(); rate > 0 && speed_ == 1.0) {
      synth_ = std::make_unique<hosts::ToneSynth>(rate);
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
  double Now() override { return shell_.Now(); }
  void Idle(Machine& machine) override {
    machine_ = &machine;
    shell_.Idle(machine);
  }
  void OnTone(const ToneEvent& tone) override { shell_.OnTone(tone); }

  // The shown page as RGB, for the page's test hook.
  const uint32_t* ShownRgb(Machine& machine) {
    test_rgb_.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    machine.screen().RenderRgb(test_rgb_.data(), false);
    return test_rgb_.data();
  }
  Machine* machine() const { return machine_; }

 private:
  // What the shell asks of the page.
  double Seconds() override { return (emscripten_get_now() / 1000.0 - start_) * speed_; }
  void Poll(Machine& machine) override { TakeEvents(machine); }
  void WaitForInput(Machine& machine, int ms) override {
    tob_wait(ms, 0);
    TakeEvents(machine);
  }
  // The events that end the wait are taken at the next pass.
  void Wait(Machine&, double seconds, bool want_frame) override {
    tob_wait(hosts::WaitMilliseconds(seconds / speed_), want_frame ? 1 : 0);
  }
  void Present(Machine& machine, const hosts::ShownFrame& frame) override;
  void Tend(Machine& machine) override {
    PumpAudio();
    KeepScores(machine);
    KeepKeptGame();
  }
  // Besides what the shell waits for: the next piece of sound to render.
  double WakeBy(Machine&, double deadline, double now) override {
    if (synth_ && tone_end_ > rendered_until_) deadline = std::min(deadline, now + kAudioPump);
    return deadline;
  }
  void PlayTone(const ToneEvent& tone) override {
    if (!synth_) return;
    synth_->Add(tone);
    tone_end_ = std::max(tone_end_, tone.start + tone.sound_seconds + tone.silent_seconds);
  }
  void Say(Machine& machine, const std::vector<std::string>& words) override;
  void SettingsChanged(const hosts::HostSettings& settings) override {
    tob_audio_gain(hosts::SoundGain(settings));
    tob_read_aloud(settings.read_aloud ? 1 : 0);
    tob_choices_shown(settings.choices ? 1 : 0);
  }
  void ChoicesChanged(Machine& machine) override;
  std::optional<uint16_t> ButtonsHeld() override { return buttons_down_; }
  std::optional<uint8_t> ShiftFlags() override { return page_shift_flags_; }

  void TakeEvents(Machine& machine);
  void TakeEvent(const int* e, Machine& machine);
  void Send(const hosts::Region& region);
  void PumpAudio();
  void KeepScores(Machine& machine);
  void KeepKeptGame();

  double start_ = 0;
  double speed_ = 1;
  Machine* machine_ = nullptr;
  std::vector<uint32_t> frame_;  // the picture at canvas size, 0x00RRGGBB
  std::vector<uint32_t> band_;   // a band of it as the page's canvas wants it
  std::vector<uint32_t> test_rgb_;
  hosts::Rect frame_rect_;

  std::unique_ptr<hosts::ToneSynth> synth_;
  int audio_rate_ = 0;
  double tone_end_ = 0;         // machine time when the last tone heard of is over
  double rendered_until_ = -1;  // machine time up to which sound has been scheduled
  std::vector<float> samples_;

  uint8_t page_shift_flags_ = 0;
  bool read_aloud_told_ = false;
  uint16_t buttons_down_ = 0;
  std::optional<hosts::Point> pointer_on_page_;  // where the pointer last was, on the picture

  bool scores_known_ = false;
  std::string score_file_;
  struct stat scores_stat_ {};
  struct stat kept_stat_ {};  // the kept game as last handed to the page
  hosts::HostShell shell_;
};

void WebHost::TakeEvents(Machine& machine) {
  int buffer[web::kEventInts * 64];
  for (;;) {
    const int n = tob_take_events(buffer, static_cast<int>(std::size(buffer)));
    for (int i = 0; i + web::kEventInts <= n; i += web::kEventInts) TakeEvent(buffer + i, machine);
    if (n < static_cast<int>(std::size(buffer))) break;
  }
}

void WebHost::TakeEvent(const int* e, Machine& machine) {
  switch (static_cast<web::Event>(e[0])) {
    case web::Event::kKey: {
      hosts::KeyPress key;
      key.key = static_cast<hosts::HostKey>(e[1]);
      key.symbol = static_cast<char32_t>(e[2]);
      key.mods = web::ModsFromBits(e[3]);
      key.modified =
          e[3] & (web::kLeftShift | web::kRightShift | web::kCtrl | web::kLeftAlt | web::kRightAlt);
      shell_.OnKey(key);
      break;
    }
    case web::Event::kText:
      shell_.OnCharacter(hosts::UnicodeToCp437(static_cast<char32_t>(e[1])));
      break;
    case web::Event::kShiftFlags:
      page_shift_flags_ = web::ShiftFlagsFromBits(e[1]);
      break;
    case web::Event::kPointer: {
      int vw = 0, vh = 0, sx = 0, sy = 0;
      tob_viewport(&vw, &vh);
      const hosts::Rect r = hosts::LetterboxRect(vw, vh);
      hosts::WindowToScreen(r, e[1], e[2], sx, sy);
      machine.mouse().SetHostPosition(sx, sy);
      const bool on_page = e[1] >= r.x && e[1] < r.x + r.w && e[2] >= r.y && e[2] < r.y + r.h;
      pointer_on_page_ = on_page ? std::optional<hosts::Point>(hosts::Point{sx, sy}) : std::nullopt;
      break;
    }
    case web::Event::kButtons: {
      const auto down = static_cast<uint16_t>(e[1] & 7);
      const uint16_t pressed = down & ~buttons_down_;
      buttons_down_ = down;
      if (pressed) shell_.OnPress({pressed, pointer_on_page_, std::nullopt});
      break;
    }
    case web::Event::kResize:
      shell_.RedrawWhole();
      break;
    case web::Event::kHidden:
      shell_.SetHidden(e[1] != 0);
      break;
    case web::Event::kChoose:
      // Only a choice of the list the game offers now, and only its own key.
      shell_.Choose(e[1], static_cast<uint64_t>(e[2]));
      break;
  }
}

uint32_t ToRgba(uint32_t rgb) {
  // ImageData wants the bytes R, G, B, A in memory: on this little-endian machine, 0xAABBGGRR.
  return 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

// The canvas covers the letterboxed picture at the device's own pixels. The presenter redraws
// only the part of the picture that changed (the screen's changed rectangle, the cursor's cell
// when it blinks, the pointer where it was and is), and only that part goes to the page: a
// blink costs the tab a few hundred pixels, not a frame. The overlay's marks are drawn over the
// scaled picture, so that they are sharp at any size and never part of the page.
void WebHost::Present(Machine& machine, const hosts::ShownFrame& frame) {
  int vw = 0, vh = 0;
  tob_viewport(&vw, &vh);
  const hosts::Rect r = hosts::LetterboxRect(std::max(vw, 4), std::max(vh, 3));
  bool whole = frame.redraw || frame.resend;
  if (r.w != frame_rect_.w || r.h != frame_rect_.h || r.x != frame_rect_.x ||
      r.y != frame_rect_.y || frame_.empty()) {
    // The page clears its canvas when it moves or takes another size.
    frame_rect_ = r;
    frame_.assign(static_cast<std::size_t>(r.w) * r.h, 0);
    whole = true;
  }
  hosts::FramePresenter& presenter = shell_.presenter();
  const hosts::Region wrote =
      presenter.Update(machine.screen(), frame.extras, frame_.data(), r.w, r.w, r.h, whole);
  // What goes to the page: what the presenter redrew, and the boxes of the marks that went,
  // came or changed, each alone (a marker moving across the board costs its old and new box).
  const hosts::DirtyBoxes& dirty = shell_.FindDirty(wrote, *frame.marks, r.w, r.h);
  hosts::DrawDirtyBoxes(presenter, *frame.marks, wrote, dirty, frame_.data(), r.w);
  for (const hosts::Region& box : dirty.boxes()) Send(box);
  tob_pointer_shown(frame.extras.pointer_visible ? 1 : 0);
}

// Hands a region of the picture to the page, band by band in the canvas's byte order.
void WebHost::Send(const hosts::Region& region) {
  const hosts::Rect& r = frame_rect_;
  const int w = region.x1 - region.x0;
  const int rows = std::max(1, kBandPixels / w);
  band_.resize(static_cast<std::size_t>(std::min(rows, region.y1 - region.y0)) * w);
  for (int y0 = region.y0; y0 < region.y1; y0 += rows) {
    const int y1 = std::min(y0 + rows, region.y1);
    uint32_t* to = band_.data();
    for (int y = y0; y < y1; ++y) {
      const uint32_t* from = frame_.data() + static_cast<std::size_t>(y) * r.w + region.x0;
      for (int x = 0; x < w; ++x) *to++ = ToRgba(from[x]);
    }
    tob_blit(band_.data(), r.x, r.y, r.w, r.h, region.x0, y0, w, y1 - y0);
  }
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
  const std::string path = machine.files().Resolve(score_file_).string();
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

// The game kept at a turn, or its removal, goes into the browser's storage as soon as it is
// made, so that a tab closed in the middle of a game finds it again.
void WebHost::KeepKeptGame() {
  const std::string path = std::string(kWebKeptFolder) + "/kept-game";
  struct stat now {};
  if (::stat(path.c_str(), &now) != 0) now = {};
  if (now.st_mtim.tv_sec == kept_stat_.st_mtim.tv_sec &&
      now.st_mtim.tv_nsec == kept_stat_.st_mtim.tv_nsec && now.st_size == kept_stat_.st_size &&
      now.st_ino == kept_stat_.st_ino) {
    return;
  }
  const bool was_there = kept_stat_.st_ino != 0;
  kept_stat_ = now;
  if (now.st_ino != 0 || was_there) tob_keep_game(path.c_str());
}

namespace {

// A text as a JSON string.
std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 32 && byte < 127) {
      out += c;
    }
  }
  return out + "\"";
}

// {"list": N, "kind": "colour", "choices": [{"label": "Green", "face": "#00aa00",
// "symbol": "circle", "arrow": -1, "default": false}, ...]}: the buttons of the window, for
// the strip; a press comes back as the choice's place in the list and the list's number.
std::string ChoicesJson(const Awaiting& awaiting, const std::vector<hosts::ChoiceButton>& buttons,
                        uint64_t list) {
  std::string json = "{\"list\":" + std::to_string(hosts::PageListNumber(list)) +
                     ",\"kind\":" + JsonText(WaitKindName(awaiting.kind)) + ",\"choices\":[";
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const hosts::ChoiceButton& b = buttons[i];
    char face[16];
    std::snprintf(face, sizeof face, "#%06x", static_cast<unsigned>(b.face & 0xFFFFFF));
    json += i == 0 ? "{" : ",{";
    json += "\"label\":" + JsonText(b.label);
    json += ",\"face\":" + JsonText(b.symbol ? face : "");
    json += ",\"symbol\":" + JsonText(b.symbol ? MarkShapeName(*b.symbol) : "");
    json += ",\"arrow\":" + std::to_string(b.arrow);
    json += std::string(",\"default\":") + (b.is_default ? "true" : "false") + "}";
  }
  return json + "]}";
}

}  // namespace

// The strip shows what the game waits for, whenever that changes.
void WebHost::ChoicesChanged(Machine& machine) {
  const hosts::OfferedChoices& choices = shell_.choices();
  tob_choices(ChoicesJson(machine.awaiting(), choices.buttons(), choices.list()).c_str());
}

// Said only while read-aloud is on; the page is told at the first pass whether it is.
void WebHost::Say(Machine&, const std::vector<std::string>& words) {
  const bool on = shell_.settings().read_aloud;
  if (!read_aloud_told_) {
    read_aloud_told_ = true;
    tob_read_aloud(on ? 1 : 0);
  }
  if (!on) return;
  for (const std::string& said : words) tob_say(said.c_str());
}

}  // namespace

std::unique_ptr<Host> CreateWebHost(std::string score_file, std::string& error) {
  if (!tob_page_ready()) {
    error = "no page to play in";
    return nullptr;
  }
  return std::make_unique<WebHost>(std::move(score_file));
}

}  // namespace tob::web

// Test hooks for the page's browser tests: the shown picture and a row of the text shadow.
extern "C" {

EMSCRIPTEN_KEEPALIVE const uint32_t* tob_test_shown_rgb() {
  if (!tob::web::g_host || !tob::web::g_host->machine()) return nullptr;
  return tob::web::g_host->ShownRgb(*tob::web::g_host->machine());
}

// What the game waits for, as the headless trace has it.
EMSCRIPTEN_KEEPALIVE const char* tob_test_awaiting() {
  static std::string line;
  if (!tob::web::g_host || !tob::web::g_host->machine()) return "";
  line = tob::AwaitingLine(tob::web::g_host->machine()->awaiting());
  return line.c_str();
}

// The game's clock (seconds), which stands still while the game is paused.
EMSCRIPTEN_KEEPALIVE double tob_test_clock() {
  return tob::web::g_host ? tob::web::g_host->Now() : -1;
}

EMSCRIPTEN_KEEPALIVE const char* tob_test_row_text(int row) {
  static std::string text;
  if (!tob::web::g_host || !tob::web::g_host->machine()) return "";
  text = tob::web::g_host->machine()->screen().ShownRowText(row);
  return text.c_str();
}

}  // extern "C"

extern "C" {

// The centre of the square the game would accept for the move now asked for, or false.
EMSCRIPTEN_KEEPALIVE int tob_test_hint(int* xy) {
  if (!tob::web::g_host || !tob::web::g_host->machine()) return 0;
  for (const tob::OverlayMark& m :
       tob::web::g_host->machine()->overlay().layer(tob::OverlayLayer::kHint)) {
    if (m.shape == tob::MarkShape::kOutline) {
      xy[0] = m.x + m.w / 2;
      xy[1] = m.y + m.h / 2;
      return 1;
    }
  }
  return 0;
}

}  // extern "C"
