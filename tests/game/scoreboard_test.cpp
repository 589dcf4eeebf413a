// The scoreboard as the overlay draws it from the game's state: who plays, their scores and
// turns to come, whose turn it is, and the final scores; never over a square of the board.
#include "game/scoreboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state.h"
#include "platform/screen/colour_contrast.h"
#include "platform/screen/ega.h"

namespace tob::game {
namespace {

// Player 0 stays blank because players count from 1. Scores are 100 - i, so Ann has 99, Bob 98 and
// the prince 97, and each marker stands in its own column of row 0, which lets a ring's position
// tell whose it is. Current is 2, so it is Bob's turn unless a test changes it.
GameState ThreePlayers() {
  GameState s;
  s.PlayerCount = 3;
  const char* names[] = {"", "Ann", "Bob", "Prince Toberick"};
  const int16_t markers[] = {0, 1, 3, 5};
  for (int i = 1; i <= 3; ++i) {
    s.players[i].PlayerName = names[i];
    s.players[i].MarkerColour = markers[i];
    s.players[i].Score = static_cast<int16_t>(100 - i);
    s.players[i].X = CellCentreX(i);
    s.players[i].Y = CellCentreY(0);
  }
  s.Current = 2;
  return s;
}

// Starts from an empty list on each call, since AddScoreboardMarks adds to the vector it is given.
// The clock is passed in, so a test picks the moment of the pulse itself.
std::vector<OverlayMark> Marks(const GameState& s, ScoreboardView view, const Overlay& overlay,
                               double now = 0) {
  std::vector<OverlayMark> marks;
  AddScoreboardMarks(s, view, overlay, now, marks);
  return marks;
}

// Keeps the drawing order, which the tests rely on when they compare whole lists or index into
// them.
std::vector<std::string> Texts(const std::vector<OverlayMark>& marks) {
  std::vector<std::string> texts;
  for (const OverlayMark& m : marks) {
    if (m.shape == MarkShape::kText) texts.push_back(m.text);
  }
  return texts;
}

// A credit other than zero wins over a required colour: with -1 and 14 the note is "skips a turn",
// while 14 shows as "needs YELLOW" only at credit 0.
TEST(ScoreboardTest, TurnNotes) {
  struct Case {
    int16_t credit, required;
    const char* note;
  } cases[] = {
      {0, 0, ""},         {-1, 0, "skips a turn"}, {-2, 0, "skips 2 turns"}, {1, 0, "+1 turn"},
      {2, 0, "+2 turns"}, {0, 14, "needs YELLOW"}, {-1, 14, "skips a turn"}};
  for (const Case& c : cases) EXPECT_EQ(TurnNote(c.credit, c.required), c.note) << c.credit;
}

// Setup draws nothing at all. In play the texts run title, then name, score and any note for each
// player; scores are padded to three places and "Prince Toberick" is shortened to "Prince".
TEST(ScoreboardTest, EveryPlayerWithScoreAndTurnBesideTheBoardWhoseTurnFramedAndRinged) {
  GameState s = ThreePlayers();
  s.players[3].TurnCredit = -1;
  Overlay overlay;
  EXPECT_TRUE(Marks(s, {ScoreboardPhase::kSetup, false}, overlay).empty());

  const std::vector<OverlayMark> marks = Marks(s, {ScoreboardPhase::kPlaying, false}, overlay);
  EXPECT_EQ(Texts(marks), (std::vector<std::string>{"SCORES", "Ann", " 99", "Bob", " 98", "Prince",
                                                    " 97", "skips a turn"}));
  int frames = 0, rings = 0;
  for (const OverlayMark& m : marks) {
    // The ring lies on Bob's square on the board, so it must skip the check below that keeps the
    // other marks right of the board.
    if (m.shape == MarkShape::kRing) {
      ++rings;
      EXPECT_EQ(m.x, s.players[2].X);
      EXPECT_EQ(m.y, s.players[2].Y);
      continue;
    }
    // Right of the board's last column, whose squares end at x 525.
    EXPECT_GE(m.x, kScoreboardLeft);
    if (m.shape == MarkShape::kOutline) {
      ++frames;
      // The index counts marks of every shape, not just texts, so another mark drawn before Bob's
      // line would shift it.
      EXPECT_EQ(m.y, marks[5].y - 2) << "around Bob's line";
    }
    if (m.shape == MarkShape::kText && m.text == "Ann") {
      EXPECT_EQ(m.colour, EgaColourToRgb(kGamePalette[1])) << "green reads on black as it is";
    }
    if (m.shape == MarkShape::kText && m.text == "Bob") {
      // Purple is too dark on black: lightened until it reads.
      EXPECT_NE(m.colour, EgaColourToRgb(kGamePalette[3]));
      EXPECT_GE(ContrastRatio(m.colour, 0), kReadableContrast);
    }
  }
  // The checks in the loop pass if no frame or ring is drawn; these counts rule that out, and
  // duplicates too.
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(rings, 1);
}

TEST(ScoreboardTest, TheRingPulsesAndFollowsTheMovingMarker) {
  GameState s = ThreePlayers();
  s.CursorX = CellCentreX(5);
  s.CursorY = CellCentreY(4);
  Overlay overlay;
  // Returns the first ring, or a default mark if there is none, so a missing ring shows up as a
  // wrong size or place.
  auto ring = [&](bool moving, double now) {
    for (const OverlayMark& m : Marks(s, {ScoreboardPhase::kPlaying, moving}, overlay, now)) {
      if (m.shape == MarkShape::kRing) return m;
    }
    return OverlayMark{};
  };
  EXPECT_EQ(ring(false, 0.1).w, kTurnRingSmall);
  EXPECT_EQ(ring(false, 0.6).w, kTurnRingLarge);
  EXPECT_EQ(ring(false, 1.1).w, kTurnRingSmall);
  EXPECT_LT(kTurnRingLarge, kCellWidth) << "inside the square";
  // The cursor is at column 5, row 4 and Bob's marker at column 2, row 0, so a ring left on the
  // marker would fail here.
  EXPECT_EQ(ring(true, 0).x, s.CursorX);
  EXPECT_EQ(ring(true, 0).y, s.CursorY);

  // Hosts wake for the pulse only while the ring can be seen.
  EXPECT_EQ(overlay.NextExpiry(0.1), Overlay::kForever);
  // Pulsing and the scoreboard aid are both needed before a wake time is given. That time is a
  // point on the clock, not a delay: asked at 0.1, the answer is kPulseSeconds itself.
  overlay.SetPulsing(true);
  EXPECT_EQ(overlay.NextExpiry(0.1), Overlay::kForever) << "the scoreboard is off";
  overlay.SetAid(Aid::kScoreboard, true);
  EXPECT_DOUBLE_EQ(overlay.NextExpiry(0.1), kPulseSeconds);
}

TEST(ScoreboardTest, FinalScoresNameTheWinnerAndHaveNoRing) {
  GameState s = ThreePlayers();
  // Ann is made current and also has the best score, 99, so the note after her name and score,
  // text 3, must call her the winner.
  s.Current = 1;
  Overlay overlay;
  const std::vector<OverlayMark> marks = Marks(s, {ScoreboardPhase::kFinal, false}, overlay);
  const std::vector<std::string> texts = Texts(marks);
  EXPECT_EQ(texts.front(), "FINAL SCORES");
  EXPECT_EQ(texts[3], "the winner");
  for (const OverlayMark& m : marks) EXPECT_NE(m.shape, MarkShape::kRing);
}

TEST(ScoreboardTest, SymbolsAndColourBlindColoursFollowTheAids) {
  GameState s = ThreePlayers();
  Overlay overlay;
  // The map is keyed by the colour normally shown, so the key has to be the RGB value of Ann's
  // green. It takes effect through the palette aid switched on below.
  overlay.SetDisplayColours({{EgaColourToRgb(kGamePalette[1]), 0x00FF00}});
  overlay.SetAid(Aid::kSymbols, true);
  overlay.SetAid(Aid::kPalette, true);
  std::vector<MarkShape> symbols;
  for (const OverlayMark& m : Marks(s, {ScoreboardPhase::kPlaying, false}, overlay)) {
    // Dropping the scoreboard's own shapes leaves only the players' symbols, in player order.
    if (m.shape != MarkShape::kText && m.shape != MarkShape::kPanel &&
        m.shape != MarkShape::kOutline && m.shape != MarkShape::kRing) {
      symbols.push_back(m.shape);
    }
    if (m.text == "Ann") {
      EXPECT_EQ(m.colour, 0x00FF00u);
    }
  }
  // Green circle, purple triangle, red plus: as on the squares.
  EXPECT_EQ(symbols,
            (std::vector<MarkShape>{MarkShape::kCircle, MarkShape::kTriangle, MarkShape::kPlus}));
}

}  // namespace
}  // namespace tob::game
