// The browser host. Idle() suspends the program (Asyncify) until the next input event, timer or
// animation frame, so a waiting game costs the tab nearly nothing; everything the page saw in the
// meantime arrives here as a short list of events.
#include "hosts/web/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "hosts/shared/aids_card.h"
#include "hosts/shared/bios_keys.h"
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

constexpr double kFrameSeconds = 1.0 / 60.0;
// The page's pixels are handed over in bands of at most this many, so that only a small buffer
// in the page's byte order is kept besides the picture itself.
constexpr int kBandPixels = 1 << 18;
// Sound is rendered a little ahead and scheduled on the audio clock; the lead keeps it gapless
// between two passes of the program, and stays short so that a stopped tone stops soon.
constexpr double kAudioLatency = 0.06;
constexpr double kAudioAhead = 0.12;
constexpr double kAudioPump = 0.03;  // the longest wait while sound is being rendered

class WebHost;
WebHost* g_host = nullptr;  // for the page's test hooks

class WebHost final : public Host {
 public:
  explicit WebHost(std::string score_file) : score_file_(std::move(score_file)) {
    presenter_.SetLetterboxed(false);  // the page places its canvas over the picture's part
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

  // The shown page as RGB, for the page's test hook.
  const uint32_t* ShownRgb(Machine& machine) {
    test_rgb_.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    machine.screen().RenderRgb(test_rgb_.data(), false);
    return test_rgb_.data();
  }
  Machine* machine() const { return machine_; }

 private:
  void TakeEvents(Machine& machine);
  bool HostKey(hosts::HostKey key, int bits, Machine& machine);
  bool CardKey(hosts::HostKey key, char32_t symbol, Machine& machine);
  void Pause(Machine& machine, bool with_help);
  hosts::PictureExtras Extras(Machine& machine);
  bool PictureChanged(Machine& machine, const std::vector<OverlayMark>& marks);
  void Present(Machine& machine, std::vector<OverlayMark> marks);
  void Send(const hosts::Region& region);
  void PumpAudio();
  void KeepScores(Machine& machine);
  void KeepKeptGame();
  void OfferChoices(Machine& machine);
  void ReadAloud(Machine& machine);

  double start_ = 0;
  double speed_ = 1;
  Machine* machine_ = nullptr;
  hosts::FramePresenter presenter_;
  std::vector<uint32_t> frame_;  // the picture at canvas size, 0x00RRGGBB
  std::vector<uint32_t> band_;   // a band of it as the page's canvas wants it
  hosts::DirtyBoxes dirty_;      // what the present being made sends
  std::vector<OverlayMark> shown_marks_;
  std::vector<uint32_t> test_rgb_;
  hosts::Rect frame_rect_;
  double last_present_ = -1;
  bool must_present_ = true;
  hosts::PictureExtras shown_extras_;
  uint64_t shown_overlay_generation_ = ~0ULL;

  std::unique_ptr<hosts::ToneSynth> synth_;
  int audio_rate_ = 0;
  double tone_end_ = 0;         // machine time when the last tone heard of is over
  double rendered_until_ = -1;  // machine time up to which sound has been scheduled
  std::vector<float> samples_;

  uint8_t page_shift_flags_ = 0;
  bool insert_on_ = false;
  hosts::HostSettings settings_;         // the aids and the sound level, for this visit
  uint64_t choices_generation_ = ~0ULL;  // the list of choices the strip shows
  hosts::SpeechPlanner speech_;
  bool read_aloud_told_ = false;
  bool pause_requested_ = false;
  bool hidden_ = false;  // the tab is hidden: the game is paused until it is shown
  bool paused_ = false;
  bool pause_ended_ = false;
  bool card_shown_ = false;  // the help card (or the aids card opened from it) is up
  bool aids_card_ = false;
  double pause_began_ = 0;
  double paused_seconds_ = 0;
  uint16_t swallowed_buttons_ = 0;  // the press that ended a pause, until it is let go
  uint16_t buttons_down_ = 0;
  uint16_t latched_buttons_ = 0;  // pressed since the program last read the buttons
  uint64_t latch_reads_ = 0;

  bool scores_known_ = false;
  std::string score_file_;
  struct stat scores_stat_ {};
  struct stat kept_stat_ {};  // the kept game as last handed to the page
};

void WebHost::TakeEvents(Machine& machine) {
  int buffer[web::kEventInts * 64];
  for (;;) {
    const int n = tob_take_events(buffer, static_cast<int>(std::size(buffer)));
    for (int i = 0; i + web::kEventInts <= n; i += web::kEventInts) {
      const int* e = buffer + i;
      switch (static_cast<web::Event>(e[0])) {
        case web::Event::kKey: {
          const auto key = static_cast<hosts::HostKey>(e[1]);
          const hosts::KeyMods mods = web::ModsFromBits(e[3]);
          if (paused_) {
            // The key is the host's: the game does not see it.
            if (!card_shown_ || !CardKey(key, static_cast<char32_t>(e[2]), machine)) {
              pause_ended_ = true;
            }
            break;
          }
          if (HostKey(key, e[3], machine)) break;
          if (key == hosts::HostKey::kInsert ||
              (key == hosts::HostKey::kKeypad0 && !mods.num_lock)) {
            insert_on_ = !insert_on_;
          }
          if (auto bios = hosts::TranslateKeyDown(key, static_cast<char32_t>(e[2]), mods)) {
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
          if (uint8_t c = hosts::UnicodeToCp437(static_cast<char32_t>(e[1]))) {
            machine.keyboard().PushChar(c);
          }
          break;
        case web::Event::kShiftFlags:
          page_shift_flags_ = web::ShiftFlagsFromBits(e[1]);
          break;
        case web::Event::kPointer: {
          int vw = 0, vh = 0, sx = 0, sy = 0;
          tob_viewport(&vw, &vh);
          hosts::WindowToScreen(hosts::LetterboxRect(vw, vh), e[1], e[2], sx, sy);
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
        case web::Event::kHidden:
          hidden_ = e[1] != 0;
          break;
        case web::Event::kChoose: {
          // Only a choice of the list the game offers now, and only its own key.
          const std::vector<AwaitedKey>& keys = machine.awaiting().keys;
          if (paused_ || static_cast<uint64_t>(e[2]) != (choices_generation_ & 0x7FFFFFFF) ||
              e[1] < 0 || e[1] >= static_cast<int>(keys.size())) {
            break;
          }
          PressAwaitedKey(machine.keyboard(), keys[static_cast<std::size_t>(e[1])].key);
          break;
        }
      }
    }
    if (n < static_cast<int>(std::size(buffer))) break;
  }
}

hosts::PictureExtras WebHost::Extras(Machine& machine) {
  return hosts::CurrentExtras(machine, Now());
}

bool WebHost::PictureChanged(Machine& machine, const std::vector<OverlayMark>& marks) {
  const Screen& s = machine.screen();
  return must_present_ || !s.changed().empty() || marks != shown_marks_ ||
         machine.overlay().generation() != shown_overlay_generation_ ||
         hosts::ExtrasChangePicture(s, shown_extras_, Extras(machine));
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
void WebHost::Present(Machine& machine, std::vector<OverlayMark> marks) {
  presenter_.SetColourSwaps(machine.overlay().ActiveSwaps());
  int vw = 0, vh = 0;
  tob_viewport(&vw, &vh);
  const hosts::Rect r = hosts::LetterboxRect(std::max(vw, 4), std::max(vh, 3));
  bool whole = must_present_;
  if (r.w != frame_rect_.w || r.h != frame_rect_.h || r.x != frame_rect_.x ||
      r.y != frame_rect_.y || frame_.empty()) {
    // The page clears its canvas when it moves or takes another size.
    frame_rect_ = r;
    frame_.assign(static_cast<std::size_t>(r.w) * r.h, 0);
    whole = true;
  }
  const hosts::PictureExtras extras = Extras(machine);
  const hosts::Region wrote =
      presenter_.Update(machine.screen(), extras, frame_.data(), r.w, r.w, r.h, whole);
  // What goes to the page: what the presenter redrew, and the boxes of the marks that went,
  // came or changed, each alone (a marker moving across the board costs its old and new box).
  // The picture under marks that went is scaled again; marks that stay are drawn again only
  // within the boxes, where they give the same pixels as before.
  dirty_.Clear(r.w, r.h);
  dirty_.Add(wrote);
  hosts::AddChangedMarks(shown_marks_, marks, presenter_.picture(), dirty_);
  hosts::DrawDirtyBoxes(presenter_, marks, wrote, dirty_, frame_.data(), r.w);
  for (const hosts::Region& box : dirty_.boxes()) Send(box);
  tob_pointer_shown(extras.pointer_visible ? 1 : 0);

  last_present_ = Now();
  must_present_ = false;
  shown_extras_ = extras;
  shown_marks_ = std::move(marks);
  shown_overlay_generation_ = machine.overlay().generation();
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

// The F-keys the game never uses belong to the host, as in the window: F1 help and pause, F2
// symbols, F3 hint, F4 colour-blind colours, F6 and F7 the sound level. (F5 stays the browser's
// reload; the page's Sound button mutes.)
bool WebHost::HostKey(hosts::HostKey key, int bits, Machine& machine) {
  if (bits & (web::kLeftShift | web::kRightShift | web::kCtrl | web::kLeftAlt | web::kRightAlt)) {
    return false;
  }
  for (auto action :
       {hosts::HostAction::kHelp, hosts::HostAction::kSymbols, hosts::HostAction::kHint,
        hosts::HostAction::kPalette, hosts::HostAction::kVolumeDown, hosts::HostAction::kVolumeUp,
        hosts::HostAction::kReadAloud, hosts::HostAction::kChoices,
        hosts::HostAction::kScoreboard}) {
    const int f = hosts::HostActionKey(action);
    if (static_cast<int>(key) != static_cast<int>(hosts::HostKey::kF1) + f - 1) continue;
    if (action == hosts::HostAction::kHelp) {
      pause_requested_ = true;
      return true;
    }
    hosts::ApplyHostAction(action, settings_, machine.overlay(), Now(), &machine.host_choices());
    tob_audio_gain(hosts::SoundGain(settings_));
    if (action == hosts::HostAction::kReadAloud) tob_read_aloud(settings_.read_aloud ? 1 : 0);
    if (action == hosts::HostAction::kChoices) tob_choices_shown(settings_.choices ? 1 : 0);
    return true;
  }
  return false;
}

// A key on a card: A on the help card opens the aids card, whose keys switch its aids. False
// for any other key, which ends the pause.
bool WebHost::CardKey(hosts::HostKey key, char32_t symbol, Machine& machine) {
  const char letter = symbol < 128 ? static_cast<char>(std::toupper(static_cast<int>(symbol))) : 0;
  if (!aids_card_) {
    if (letter != 'A') return false;
    aids_card_ = true;
  } else {
    const int f = static_cast<int>(key) - static_cast<int>(hosts::HostKey::kF1) + 1;
    const std::string name =
        f >= 1 && f <= 12 ? "F" + std::to_string(f) : std::string(letter ? 1 : 0, letter);
    const std::vector<hosts::AidOffer> offers = hosts::StandardAidOffers(settings_);
    const auto offer = hosts::OfferForKey(offers, name);
    if (!offer || !offers[*offer].action) return false;
    hosts::ApplyHostAction(*offers[*offer].action, settings_, machine.overlay(), Now(),
                           &machine.host_choices());
    machine.overlay().ClearLayer(OverlayLayer::kNotice);  // the card shows the change
    tob_audio_gain(hosts::SoundGain(settings_));
    tob_read_aloud(settings_.read_aloud ? 1 : 0);
    tob_choices_shown(settings_.choices ? 1 : 0);
  }
  machine.overlay().SetLayer(OverlayLayer::kCard,
                             hosts::AidsCard(hosts::StandardAidOffers(settings_), false));
  must_present_ = true;
  return true;
}

// The game and its clock held: with the help card until any key or click (F1), or, for a
// hidden tab, until the tab is shown again. Held, the program makes no sound and the
// computer's turn stands still; a tab hidden while the card shows keeps the card.
void WebHost::Pause(Machine& machine, bool with_help) {
  pause_requested_ = false;
  pause_began_ = emscripten_get_now() / 1000.0;
  paused_ = true;
  pause_ended_ = false;
  if (with_help) {
    // A notice still showing would lie over the card, its time standing still with the clock.
    machine.overlay().ClearLayer(OverlayLayer::kNotice);
    machine.overlay().SetLayer(OverlayLayer::kCard, hosts::HelpCard(hosts::CardHost::kPage));
    card_shown_ = true;
    aids_card_ = false;
  }
  must_present_ = true;
  while (with_help ? !pause_ended_ : hidden_) {
    if (!hidden_) {
      std::vector<OverlayMark> marks = ShownMarks(machine.screen(), machine.overlay(), Now());
      if (PictureChanged(machine, marks)) Present(machine, std::move(marks));
    }
    // A hidden tab sleeps until it is shown; the page's event wakes it.
    tob_wait(hidden_ ? 3600 * 1000 : 1000, 0);
    TakeEvents(machine);
  }
  if (with_help) {
    machine.overlay().ClearLayer(OverlayLayer::kCard);
    card_shown_ = false;
  }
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
std::string ChoicesJson(const Awaiting& awaiting, uint64_t list) {
  std::string json = "{\"list\":" + std::to_string(list & 0x7FFFFFFF) +
                     ",\"kind\":" + JsonText(WaitKindName(awaiting.kind)) + ",\"choices\":[";
  const std::vector<hosts::ChoiceButton> buttons = hosts::LayOutChoices(awaiting);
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
void WebHost::OfferChoices(Machine& machine) {
  if (machine.awaiting_generation() == choices_generation_) return;
  choices_generation_ = machine.awaiting_generation();
  tob_choices(ChoicesJson(machine.awaiting(), choices_generation_).c_str());
}

// What is new to say is decided at every pass, said or not, so that switching read-aloud on
// says what comes next and not what went before.
void WebHost::ReadAloud(Machine& machine) {
  if (!read_aloud_told_) {
    read_aloud_told_ = true;
    tob_read_aloud(settings_.read_aloud ? 1 : 0);
  }
  for (const std::string& words : speech_.Update(machine, Now())) {
    if (settings_.read_aloud) tob_say(words.c_str());
  }
}

void WebHost::Idle(Machine& machine) {
  machine_ = &machine;
  TakeEvents(machine);
  if (pause_requested_) Pause(machine, true);
  if (hidden_) Pause(machine, false);

  // A quick click can be pressed and released between two looks of the program at the mouse;
  // the press is held until the program has read the buttons once after it.
  if (latched_buttons_ && machine.mouse().status_reads() > latch_reads_) latched_buttons_ = 0;
  machine.mouse().SetHostButtons((buttons_down_ & ~swallowed_buttons_) | latched_buttons_);
  machine.keyboard().SetShiftFlags(page_shift_flags_ |
                                   (insert_on_ ? shiftbit::kInsert : uint8_t{0}));

  std::vector<OverlayMark> marks = ShownMarks(machine.screen(), machine.overlay(), Now());
  const bool changed = PictureChanged(machine, marks);
  const double since = Now() - last_present_;
  if (changed && since >= kFrameSeconds) Present(machine, std::move(marks));
  PumpAudio();
  KeepScores(machine);
  KeepKeptGame();
  OfferChoices(machine);
  ReadAloud(machine);

  // Wait until something can happen: an input event, what the program can next see change, the
  // next frame when a picture is waiting, or the next piece of sound to render.
  const double now = Now();
  double deadline = hosts::MachineWakeDeadline(machine, now);
  if (synth_ && tone_end_ > rendered_until_) deadline = std::min(deadline, now + kAudioPump);
  const bool want_frame = changed && since < kFrameSeconds;
  tob_wait(hosts::WaitMilliseconds((deadline - now) / speed_), want_frame ? 1 : 0);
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
