#include "game/kept_game_offer.h"

#include <string_view>

#include "game/top_ten.h"

#include "mmouse/mouse.h"
#include "platform/published/awaiting.h"

namespace tob::game {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kPanelColour = 0x101848;
constexpr uint32_t kGridColour = 0x000000;
constexpr int kCharWidth = 8, kLineHeight = 16;

// The question's box and what is in it, on the page.
constexpr int kBoxX = 56, kBoxY = 30, kBoxW = 528, kBoxH = 290;
constexpr int kTextX = kBoxX + 16, kTextRight = kBoxX + kBoxW - 16;
constexpr int kCellW = 16, kCellH = 12;
constexpr int kBoardW = kBoardColumns * kCellW, kBoardH = kBoardRows * kCellH;
constexpr int kBoardX = (640 - kBoardW) / 2, kBoardY = 112;
constexpr int kButtonY = 262, kButtonH = 34;

struct Button {
  int x, w;
  uint32_t colour;
  const char* text;
  char key;
};
constexpr Button kYes{136, 168, 0x1E6B2A, "Y  Yes, go on", 'Y'};
constexpr Button kNo{336, 168, 0x7A2323, "N  No, a new game", 'N'};

bool Inside(const Button& b, int x, int y) {
  return x >= b.x && x < b.x + b.w && y >= kButtonY && y < kButtonY + kButtonH;
}

// The pieces of the names' line: each name in its colour, the words between in white.
std::vector<std::pair<std::string, uint32_t>> NamePieces(const KeptGame& kept) {
  std::vector<std::pair<std::string, uint32_t>> pieces;
  const std::size_t n = kept.players.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) pieces.emplace_back(i + 1 == n ? " and " : ", ", kWhite);
    pieces.emplace_back(kept.players[i].name, kept.players[i].colour);
  }
  pieces.emplace_back("? Y/N", kWhite);
  return pieces;
}

}  // namespace

std::string KeptGameQuestion(const KeptGame& kept) {
  std::string text = "Go on with the game of ";
  for (const auto& [piece, colour] : NamePieces(kept)) text += piece;
  return text;
}

std::vector<OverlayMark> KeptGameMarks(const KeptGame& kept) {
  std::vector<OverlayMark> marks;
  marks.push_back({MarkShape::kPanel, kBoxX, kBoxY, kBoxW, kBoxH, kPanelColour, {}});
  marks.push_back({MarkShape::kOutline, kBoxX, kBoxY, kBoxW, kBoxH, kWhite, {}});
  marks.push_back({MarkShape::kText, kTextX, kBoxY + 16, 0, 0, kWhite, "Go on with the game of"});
  // The names, wrapped where a piece would run past the box.
  int x = kTextX, y = kBoxY + 16 + kLineHeight + 4;
  for (const auto& [piece, colour] : NamePieces(kept)) {
    const int width = static_cast<int>(piece.size()) * kCharWidth;
    if (x + width > kTextRight && x > kTextX) {
      x = kTextX;
      y += kLineHeight;
    }
    marks.push_back({MarkShape::kText, x, y, 0, 0, colour, piece});
    x += width;
  }
  // The board as it was: a cell of its colour for each square, the markers on theirs.
  marks.push_back(
      {MarkShape::kPanel, kBoardX - 2, kBoardY - 2, kBoardW + 3, kBoardH + 3, kGridColour, {}});
  for (int j = 0; j < kBoardRows; ++j) {
    for (int i = 0; i < kBoardColumns; ++i) {
      const std::size_t cell = static_cast<std::size_t>(j) * kBoardColumns + i;
      const int cx = kBoardX + i * kCellW, cy = kBoardY + j * kCellH;
      marks.push_back({MarkShape::kPanel, cx, cy, kCellW - 1, kCellH - 1, kept.cells[cell], {}});
      if (kept.markers[cell] != 0) {
        marks.push_back({MarkShape::kCircle,
                         cx + kCellW / 2,
                         cy + kCellH / 2,
                         kCellH - 2,
                         0,
                         kept.markers[cell],
                         {}});
      }
    }
  }
  for (const Button& b : {kYes, kNo}) {
    marks.push_back({MarkShape::kPanel, b.x, kButtonY, b.w, kButtonH, b.colour, {}});
    marks.push_back({MarkShape::kOutline, b.x, kButtonY, b.w, kButtonH, kWhite, {}});
    const int text_w = static_cast<int>(std::string_view(b.text).size()) * kCharWidth;
    marks.push_back({MarkShape::kText, b.x + (b.w - text_w) / 2, kButtonY + (kButtonH - 14) / 2, 0,
                     0, kWhite, b.text});
  }
  return marks;
}

bool OfferKeptGame(Machine& machine, const KeptGame& kept) {
  Overlay& overlay = machine.overlay();
  overlay.SetLayer(OverlayLayer::kQuestion, KeptGameMarks(kept));
  Awaiting question;
  question.kind = WaitKind::kYesNo;
  question.keys = {{CharKey('Y'), "Yes"}, {CharKey('N'), "No"}};
  question.words = {KeptGameQuestion(kept)};
  machine.Await(question);
  machine.trace().Line("kept game offered turn " + std::to_string(kept.turn));

  MouseDriver& mouse = machine.mouse();
  auto call = [&mouse](uint16_t function) {
    MouseRegisters regs;
    regs.ax = function;
    mouse.Int33(regs);
    return regs;
  };
  // The text screen's cursor would blink in a corner of the question.
  Screen& screen = machine.screen();
  const bool cursor_was_visible = screen.cursor_visible();
  screen.SetCursorVisible(false);
  call(mmouse::fn::kShow);
  bool answer = false;
  bool answered = false;
  uint16_t buttons_before = 0;
  while (!answered) {
    while (machine.keyboard().HasKey() && !answered) {
      const std::string key = machine.keyboard().Read();
      if (key == "y" || key == "Y") answer = answered = true;
      if (key == "n" || key == "N" || key == "\x1b") answered = true;
    }
    const MouseRegisters state = call(mmouse::fn::kGetPosition);
    const bool left_pressed = (state.bx & 1) != 0 && (buttons_before & 1) == 0;
    buttons_before = state.bx;
    if (!answered && left_pressed) {
      const int x = static_cast<int16_t>(state.cx), y = static_cast<int16_t>(state.dx);
      if (Inside(kYes, x, y)) answer = answered = true;
      if (Inside(kNo, x, y)) answered = true;
    }
    if (!answered) machine.Idle();
  }
  // The button that answered is let go before the game looks at the mouse: the press is the
  // answer's, not a first click of the game (a left click spins).
  while ((call(mmouse::fn::kGetPosition).bx & 7) != 0) machine.Idle();
  call(mmouse::fn::kHide);
  screen.SetCursorVisible(cursor_was_visible);
  // Keys typed with the answer are not for the game (an Enter would spin at once).
  machine.keyboard().Flush();
  machine.Await({});
  overlay.ClearLayer(OverlayLayer::kQuestion);
  machine.trace().Line(answer ? "kept game accepted" : "kept game declined");
  return answer;
}

std::optional<KeptGame> OfferKeptGameFrom(Machine& machine, KeptGameFile& file) {
  if (!file.Held()) return std::nullopt;  // another window plays it
  uint64_t data_checksum = 0;
  try {
    data_checksum = DataFilesChecksum(machine.files());
  } catch (const KeptGameError& error) {
    // The game itself refuses that file in a moment; the kept game stays as it is for a run
    // whose data files can be read.
    file.Tell(std::string("the kept game is not offered: ") + error.what());
    return std::nullopt;
  }
  std::optional<KeptGame> kept = file.Load(data_checksum, AsideStamp(machine.clock()));
  if (kept && !OfferKeptGame(machine, *kept)) {
    file.Forget();
    kept.reset();
  }
  return kept;
}

}  // namespace tob::game
