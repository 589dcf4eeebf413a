/*
 * Keeps the marks, aids and colour swaps that hosts lay over the picture, and works out what shows
 * at a given time. The setters here raise a generation number as the content changes, but a layer
 * running out or a pulse turning over does not raise it; NextExpiry gives the time of those
 * changes instead. ShownMarks gathers the marks for one moment, and SwapColours recolours pixels
 * with a list such as the one ActiveSwaps returns.
 */
#include "platform/published/overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/screen/screen.h"

namespace tob {
namespace {

// Both name tables are indexed by enumerator value and searched to parse a name, so their order
// must match Aid and MarkShape.
constexpr std::array<const char*, kAidCount> kAidNames = {"symbols",    "hint",    "palette",
                                                          "scoreboard", "choices", "read-aloud"};
constexpr std::array<const char*, 11> kShapeNames = {"circle", "square", "triangle", "diamond",
                                                     "star",   "plus",   "outline",  "panel",
                                                     "text",   "ring",   "arrow"};

}  // namespace

// Alternates 0 and 1 by whole pulses: 2.5 pulses in gives 0, 3.2 gives 1. Without the finite check
// an infinite time would make fmod return NaN, which compares unequal to 0 and would read as 1.
int PulsePhase(double now) {
  return std::isfinite(now) ? static_cast<int>(std::fmod(std::floor(now / kPulseSeconds), 2.0) != 0)
                            : 0;
}

const char* AidName(Aid aid) { return kAidNames[static_cast<int>(aid)]; }

std::optional<Aid> ParseAidName(std::string_view name) {
  for (int i = 0; i < kAidCount; ++i) {
    if (name == kAidNames[i]) return static_cast<Aid>(i);
  }
  return std::nullopt;
}

const char* MarkShapeName(MarkShape shape) { return kShapeNames[static_cast<int>(shape)]; }

std::optional<MarkShape> ParseMarkShapeName(std::string_view name) {
  for (std::size_t i = 0; i < kShapeNames.size(); ++i) {
    if (name == kShapeNames[i]) return static_cast<MarkShape>(i);
  }
  return std::nullopt;
}

void Overlay::SetLayer(OverlayLayer layer, std::vector<OverlayMark> marks, double until) {
  Layer& l = layers_[static_cast<int>(layer)];
  if (l.marks == marks && l.until == until) return;  // the game may repeat itself every pass
  l.marks = std::move(marks);
  l.until = until;
  ++generation_;
}

const std::vector<OverlayMark>& Overlay::layer(OverlayLayer layer) const {
  return layers_[static_cast<int>(layer)].marks;
}

bool Overlay::LayerShown(OverlayLayer layer, double now) const {
  const Layer& l = layers_[static_cast<int>(layer)];
  // The end time itself is excluded, so a host waking exactly at the time from NextExpiry finds
  // the layer gone.
  return !l.marks.empty() && now < l.until;
}

// Layers that are empty or already run out are passed over, otherwise a past time would be
// returned for ever. The result is kForever when nothing is due to change.
double Overlay::NextExpiry(double now) const {
  double next = kForever;
  for (const Layer& l : layers_) {
    if (!l.marks.empty() && now < l.until) next = std::min(next, l.until);
  }
  if (pulsing_ && aid(Aid::kScoreboard) && std::isfinite(now)) {
    // The next pulse boundary, strictly after now: at 2.5 pulses it is 3, and at exactly 3 it is
    // 4.
    next = std::min(next, (std::floor(now / kPulseSeconds) + 1) * kPulseSeconds);
  }
  return next;
}

void Overlay::SetAid(Aid aid, bool on) {
  bool& flag = aids_[static_cast<int>(aid)];
  if (flag == on) return;
  flag = on;
  ++generation_;
}

void Overlay::SetSymbolSource(SymbolSource source) {
  // Nothing is compared here, so setting the same source again still counts as a change.
  symbol_source_ = std::move(source);
  ++generation_;
}

void Overlay::SetBoardSource(BoardSource source) {
  board_source_ = std::move(source);
  ++generation_;
}

void Overlay::SetPulsing(bool on) {
  if (pulsing_ == on) return;
  pulsing_ = on;
  ++generation_;
}

void Overlay::SetDisplayColours(std::vector<ColourSwap> swaps) {
  display_colours_ = std::move(swaps);
  ++generation_;
}

const std::vector<Overlay::ColourSwap>& Overlay::ActiveSwaps() const {
  // Static because a reference to it is returned and must outlive the call.
  static const std::vector<ColourSwap> kNone;
  return aid(Aid::kPalette) ? display_colours_ : kNone;
}

// The list runs symbols, hint, scoreboard, question, card, notice. The first three need their aid
// switched on and graphics mode; the last three depend only on their layer being shown, in text
// mode too.
std::vector<OverlayMark> ShownMarks(const Screen& screen, const Overlay& overlay, double now) {
  std::vector<OverlayMark> marks;
  if (overlay.aid(Aid::kSymbols) && overlay.symbol_source() &&
      screen.mode() == ScreenMode::kGraphics) {
    overlay.symbol_source()(screen, marks);
  }
  auto add = [&](OverlayLayer layer) {
    if (!overlay.LayerShown(layer, now)) return;
    const auto& more = overlay.layer(layer);
    marks.insert(marks.end(), more.begin(), more.end());
  };
  const bool graphics = screen.mode() == ScreenMode::kGraphics;
  if (overlay.aid(Aid::kHint) && graphics) add(OverlayLayer::kHint);
  if (overlay.aid(Aid::kScoreboard) && graphics && overlay.board_source()) {
    overlay.board_source()(overlay, now, marks);
  }
  add(OverlayLayer::kQuestion);
  add(OverlayLayer::kCard);
  add(OverlayLayer::kNotice);
  return marks;
}

void SwapColours(const std::vector<Overlay::ColourSwap>& swaps, uint32_t* rgb, std::size_t count) {
  if (swaps.empty()) return;
  // A picture holds few distinct colours: remember the last one looked up.
  uint32_t last_from = ~0u, last_to = ~0u;
  for (std::size_t i = 0; i < count; ++i) {
    const uint32_t c = rgb[i];
    if (c == last_from) {
      rgb[i] = last_to;
      continue;
    }
    uint32_t to = c;
    // The first matching swap wins, and each pixel is looked up once by its original colour, so
    // swaps do not chain: A to B together with B to A exchanges the two.
    for (const auto& [from, into] : swaps) {
      if (from == c) {
        to = into;
        break;
      }
    }
    // Colours without a swap are remembered too, mapped to themselves, so a long run of one colour
    // searches the list once.
    last_from = c;
    last_to = to;
    rgb[i] = to;
  }
}

}  // namespace tob
