#pragma once
// The overlay: marks the hosts draw over the scaled picture at their own resolution, never into
// the page. The game's rules read the page's pixels, so help for the player (colour symbols, the
// name of the spun colour, a hint, the host's notices) lives here where no pixel read sees it.
//
// Marks are kept in layers: the game fills the hint layer, a host its card and notice. What is
// shown also depends on the aids the player has switched on; all are off at start.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tob {

class Screen;

enum class MarkShape : uint8_t {
  // Symbols: centred at x, y, w page pixels wide (drawn as wide as high on the output).
  kCircle,
  kSquare,
  kTriangle,
  kDiamond,
  kStar,
  kPlus,
  // A rectangle's outline; x, y its top left, w, h its size in page pixels.
  kOutline,
  // A filled rectangle behind texts; x, y, w, h as for an outline.
  kPanel,
  // One line of code page 437 text in 8 x 14 cells from its top left x, y.
  kText,
  // A hollow circle centred at x, y, w page pixels across (drawn round on the output): a frame
  // around something, never a symbol of its own.
  kRing,
  // An arrow centred at x, y, w page pixels long, pointing h eighths of a turn clockwise from up
  // (0 up, 2 right, 7 up and left).
  kArrow,
};

struct OverlayMark {
  MarkShape shape = MarkShape::kOutline;
  int x = 0, y = 0;
  int w = 0, h = 0;
  uint32_t colour = 0xFFFFFF;  // 0xRRGGBB
  std::string text;            // kText only

  bool operator==(const OverlayMark&) const = default;
};

enum class OverlayLayer : uint8_t {
  kHint,      // the game: every square the closest-square rule accepts, or why none will do
  kCard,      // a host: the help card while the game is paused
  kNotice,    // a host: a brief notice such as the sound level
  kQuestion,  // before the game starts: a question for the player (go on with a kept game?)
};
inline constexpr int kOverlayLayerCount = 4;

enum class Aid : uint8_t {
  kSymbols,     // a shape per board colour, and the spun colour's name
  kHint,        // the hint layer
  kPalette,     // display colours told apart by the common kinds of colour blindness
  kScoreboard,  // every player's score and turn beside the board, a ring around whose turn it is
  kChoices,     // what the game waits for as buttons below the picture (see host/choice_buttons.h)
  kReadAloud,   // questions, prompts and messages said aloud (see host/spoken_words.h)
};
inline constexpr int kAidCount = 6;

// The ring around the player whose turn it is changes size this often.
inline constexpr double kPulseSeconds = 0.5;
// 0 or 1: the ring's size at host time now.
int PulsePhase(double now);

// Names for scripts and the settings file: "symbols", "hint", "palette", "scoreboard",
// "choices", "read-aloud"; "circle" .. "arrow".
const char* AidName(Aid aid);
std::optional<Aid> ParseAidName(std::string_view name);
const char* MarkShapeName(MarkShape shape);
std::optional<MarkShape> ParseMarkShapeName(std::string_view name);

class Overlay {
 public:
  static constexpr double kForever = std::numeric_limits<double>::infinity();

  // Replaces a layer's marks; they are shown until host time `until`.
  void SetLayer(OverlayLayer layer, std::vector<OverlayMark> marks, double until = kForever);
  void ClearLayer(OverlayLayer layer) { SetLayer(layer, {}); }
  const std::vector<OverlayMark>& layer(OverlayLayer layer) const;
  // Whether a layer's marks are still due at host time now.
  bool LayerShown(OverlayLayer layer, double now) const;
  // When the next layer shown at host time now runs out; infinity when none will.
  double NextExpiry(double now) const;

  bool aid(Aid aid) const { return aids_[static_cast<int>(aid)]; }
  void SetAid(Aid aid, bool on);

  // Who knows the board says where its colours are: the symbols are read off the shown picture
  // each time they are drawn, so they follow every repaint without the game's help.
  using SymbolSource = std::function<void(const Screen&, std::vector<OverlayMark>&)>;
  void SetSymbolSource(SymbolSource source);
  const SymbolSource& symbol_source() const { return symbol_source_; }

  // Who knows the game's state draws the scoreboard: asked each time the overlay is drawn, so it
  // follows every score and turn as it changes. `pulsing` says the ring around whose turn it is
  // is shown, so that hosts wake when its size changes.
  using BoardSource = std::function<void(const Overlay&, double now, std::vector<OverlayMark>&)>;
  void SetBoardSource(BoardSource source);
  const BoardSource& board_source() const { return board_source_; }
  void SetPulsing(bool on);
  bool pulsing() const { return pulsing_; }

  // Display colours for the colour-blind palette: each pair replaces one 0xRRGGBB colour of the
  // picture by another, on the host's output only.
  using ColourSwap = std::pair<uint32_t, uint32_t>;
  void SetDisplayColours(std::vector<ColourSwap> swaps);
  const std::vector<ColourSwap>& display_colours() const { return display_colours_; }
  // The swaps a host applies now: none unless the palette aid is on.
  const std::vector<ColourSwap>& ActiveSwaps() const;

  // Changes whenever what the overlay could show changes (a notice running out aside: hosts
  // ask LayerShown for that).
  uint64_t generation() const { return generation_; }

 private:
  struct Layer {
    std::vector<OverlayMark> marks;
    double until = kForever;
  };
  std::array<Layer, kOverlayLayerCount> layers_;
  std::array<bool, kAidCount> aids_{};
  SymbolSource symbol_source_;
  BoardSource board_source_;
  bool pulsing_ = false;
  std::vector<ColourSwap> display_colours_;
  uint64_t generation_ = 0;
};

// Everything a host draws over the shown screen at host time now: the colour symbols and the
// spun colour's name read off the shown picture when symbols are on, the hint when it is on,
// the scoreboard when it is on, and the host's card and notice while they are due. Nothing in
// graphics-free text modes but the host's layers.
std::vector<OverlayMark> ShownMarks(const Screen& screen, const Overlay& overlay, double now);

// Replaces colours in count pixels of 0xRRGGBB by the swaps given.
void SwapColours(const std::vector<Overlay::ColourSwap>& swaps, uint32_t* rgb, std::size_t count);

// Replaces the active display colours in an RGB picture of count pixels.
inline void ApplyDisplayColours(const Overlay& overlay, uint32_t* rgb, std::size_t count) {
  SwapColours(overlay.ActiveSwaps(), rgb, count);
}

}  // namespace tob
