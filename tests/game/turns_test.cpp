// The turn sequence: who plays next by the turn credits, a game start, and whole turns on the
// painted test board (cell (i, j) has colour 9 + (i + 2j) mod 6).
#include "game/turns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/spinner.h"
#include "game/surprise_table.h"
#include "game_rig.h"

namespace tob::game {
namespace {

using testing::GameRig;

TEST(PassTheTurn, CreditsSkipAPlayerOnceOrKeepTheTurn) {
  struct Case {
    const char* what;
    std::array<int16_t, 4> credits;  // players 1..3; [0] unused
    int16_t current;                 // who played last
    std::vector<int> order;
  } cases[] = {
      {"plain rotation", {0, 0, 0, 0}, 1, {2, 3, 1, 2, 3}},
      {"-1 skips once", {0, 0, -1, 0}, 1, {3, 1, 2, 3, 1}},
      {"1 is used at once", {0, 1, 0, 0}, 1, {1, 2, 3, 1}},
      {"2 gives two more", {0, 2, 0, 0}, 1, {1, 1, 2, 3, 1}},
      {"-1 met twice", {0, 0, -1, -1}, 1, {1, 2, 3, 1}},
      {"first pass of a game", {0, 0, 0, 0}, 0, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    GameState s;
    s.PlayerCount = 3;
    s.Current = c.current;
    for (int p = 1; p <= 3; ++p) s.players[p].TurnCredit = c.credits[p];
    std::vector<int> order;
    for (std::size_t n = 0; n < c.order.size(); ++n) order.push_back(PassTheTurn(s));
    EXPECT_EQ(order, c.order) << c.what;
  }
}

// Page 1 holds the clean test board with something in the colour legend; two players.
struct TurnRig {
  TurnRig() {
    Screen& screen = rig.screen();
    screen.SetGraphicsMode(1, 1);
    testing::PaintTestBoard(screen);
    screen.FilledBox(550, 262, 566, 274, 1);
    screen.FilledBox(594, 291, 610, 303, 4);
    screen.SetGraphicsMode(0, 0);
    GameState& s = rig.state();
    s.PlayerCount = 2;
    s.SpinsPerTurn = 1;
    s.SoundLevel = 0;
    s.players[1] = Player{.MarkerColour = 1, .PlayerName = "Ann", .PlayerCorner = 1};
    s.players[2] = Player{.MarkerColour = 4, .PlayerName = "Bob", .PlayerCorner = 3};
  }
  GameRig rig;
};

TEST(StartGame, SetsEveryPlayerOutOnTheCleanBoard) {
  TurnRig t;
  GameState& s = t.rig.state();
  s.MarkBonus = 10;
  s.players[1].TurnCredit = 2;
  s.players[1].RequiredColour = 12;
  s.players[1].Tries = 3;
  s.players[2].X = 345;
  StartGame(*t.rig.game);
  Screen& screen = t.rig.screen();
  EXPECT_EQ(screen.GetPixel(25, 19), 1);    // Ann in the top left
  EXPECT_EQ(screen.GetPixel(505, 298), 4);  // Bob in the bottom right
  EXPECT_EQ(screen.GetPixel(345, 298), 9 + (8 + 18) % 6);
  EXPECT_EQ(screen.GetPixel(558, 268), 2);  // legend boxes blanked
  EXPECT_EQ(screen.GetPixel(602, 297), 2);
  EXPECT_EQ(screen.RowText(0, 2).substr(70, 7), "SPINNER");
  EXPECT_EQ(s.SpunColour, 11);
  for (int p = 1; p <= 2; ++p) {
    EXPECT_EQ(s.players[p].Score, 90);
    EXPECT_EQ(s.players[p].TurnCredit, 0);
    EXPECT_EQ(s.players[p].RequiredColour, 0);
    EXPECT_EQ(s.players[p].Tries, 0);
  }
  std::set<std::pair<int, int>> squares;
  for (int k = 1; k <= kSurpriseCount; ++k) squares.insert({s.Surprise[k].X, s.Surprise[k].Y});
  EXPECT_EQ(squares.size(), 13u);
  EXPECT_GE(s.Current, 0);
  EXPECT_LE(s.Current, 2);
}

TEST(StartGame, NobodyToPlayEndsTheProgramAndTooManyAreCutToFour) {
  TurnRig none;
  none.rig.state().PlayerCount = 0;
  EXPECT_EQ(none.rig.Run([&] { StartGame(*none.rig.game); }), 0);

  TurnRig many;
  many.rig.state().PlayerCount = 6;
  EXPECT_EQ(many.rig.Run([&] { StartGame(*many.rig.game); }), -1);
  EXPECT_EQ(many.rig.state().PlayerCount, 4);
}

TEST(StartGame, TheLowestScorerOfTheLastGameBeginsMoreOften) {
  struct Case {
    const char* what;
    std::array<int16_t, 5> scores;
    int favoured;  // the value of Current that gives the lowest scorer the first turn; -1 none
  } cases[] = {
      {"player 3 lowest", {0, 50, 40, 30, 60}, 2},
      {"before the first game", {0, 0, 0, 0, 0}, 0},
      {"nobody below 100", {0, 100, 100, 120, 100}, -1},
  };
  for (const Case& c : cases) {
    TurnRig t;
    GameState& s = t.rig.state();
    s.PlayerCount = 4;
    for (int p = 3; p <= 4; ++p)
      s.players[p] = Player{.MarkerColour = 5, .PlayerName = "Cy", .PlayerCorner = 4};
    std::array<int, 5> counts{};
    constexpr int kGames = 400;
    for (int n = 0; n < kGames; ++n) {
      for (int p = 1; p <= 4; ++p) s.players[p].Score = c.scores[p];
      StartGame(*t.rig.game);
      ASSERT_GE(s.Current, 0) << c.what;
      ASSERT_LE(s.Current, 4) << c.what;
      ++counts[s.Current];
    }
    for (int v = 0; v <= 4; ++v) {
      // Random: 1..4 alike (a quarter each); favoured: 0.3 more, taken from the others.
      double expected = (v >= 1 ? 0.7 * 0.25 : 0) + (v == c.favoured ? 0.3 : 0);
      if (c.favoured < 0) expected = v >= 1 ? 0.25 : 0;
      EXPECT_NEAR(counts[v] / double(kGames), expected, 0.08) << c.what << ": Current " << v;
    }
  }
}

// Ann alone on the test board, the spinner drawn.
struct OneTurnRig {
  OneTurnRig() {
    rig.ShowTestBoard();
    GameState& s = rig.state();
    s.PlayerCount = 1;
    s.SpinsPerTurn = 1;
    s.SoundLevel = 0;
    s.players[1] = Player{
        .MarkerColour = 1, .X = 25, .Y = 19, .PlayerName = "Ann", .PlayerCorner = 1, .Score = 100};
    s.Current = 1;
    DrawMarker(*rig.game, 1, 25, 19);
    s.SpunColour = 0;
    Spin(*rig.game, s.SpunColour);
  }
  GameRig rig;
};

// The next spin starts from a fixed seed and scroll state, so that its result is known.
void FixNextSpin(Game& game) {
  game.machine.random().Seed(4711);
  game.state.turn.SpinnerColour = 9;
}

// What a spin from that fixed start shows, found by spinning once on a board of its own.
int16_t FixedSpinResult() {
  static const int16_t result = [] {
    OneTurnRig t;
    FixNextSpin(*t.rig.game);
    int16_t spun = t.rig.state().SpunColour;
    Spin(*t.rig.game, spun);
    return spun;
  }();
  return result;
}

TEST(NextTurn, AMissedRequiredColourCostsTwoPointsAndTheKingLiftsItAtTheFifth) {
  OneTurnRig t;
  GameState& s = t.rig.state();
  std::string script = "wait-row 24 \"It's your turn Ann.   Press <ENTER> to spin!\"\n";
  for (int turn = 0; turn < 5; ++turn) script += "key Enter\npass 14\n";
  script += "wait-row 24 \"Move marker\"\nkey Esc\n";
  t.rig.Feed(script);
  std::vector<int16_t> scores, tries, required;
  int status = t.rig.Run([&] {
    for (int turn = 0; turn < 5; ++turn) {
      // Red, unless red is what the spinner is about to show.
      FixNextSpin(*t.rig.game);
      s.players[1].RequiredColour = FixedSpinResult() == 12 ? 13 : 12;
      required.push_back(s.players[1].RequiredColour);
      NextTurn(*t.rig.game);
      scores.push_back(s.players[1].Score);
      tries.push_back(s.players[1].Tries);
    }
  });
  EXPECT_EQ(status, 0);  // Esc during the move after the King's mercy
  EXPECT_EQ(scores, (std::vector<int16_t>{98, 96, 94, 92}));
  EXPECT_EQ(tries, (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(s.players[1].RequiredColour, 0);
  EXPECT_EQ(s.players[1].Tries, 2);
  EXPECT_EQ(s.players[1].Score, 92);
  const std::string name = required[3] == 12 ? "RED" : "ORANGE";
  EXPECT_TRUE(t.rig.hm.TraceContains("<  Sorry!  You must spin " + name + " to move.  >"));
  // The King speaks in the colour of the last "Sorry".
  EXPECT_TRUE(t.rig.hm.TraceContains("text 0 25 13 " + std::to_string(required[3]) +
                                     " \" King Toberick says, 'You've tried long enough!' \""));
}

TEST(NextTurn, AMissedRequiredColourEndsTheTurnWhateverSpinsAreLeft) {
  OneTurnRig t;
  GameState& s = t.rig.state();
  s.SpinsPerTurn = 3;
  FixNextSpin(*t.rig.game);
  s.players[1].RequiredColour = FixedSpinResult() == 10 ? 11 : 10;
  t.rig.Feed("wait-row 24 \"It's your turn Ann.\"\nkey Enter\n");
  TurnEnd end = TurnEnd::kWon;
  EXPECT_EQ(t.rig.Run([&] { end = NextTurn(*t.rig.game); }), -1);
  EXPECT_EQ(end, TurnEnd::kOver);
  EXPECT_EQ(s.players[1].Score, 98);
  EXPECT_EQ(s.players[1].SpinsLeft, 2);
  EXPECT_FALSE(t.rig.hm.TraceContains("Move marker"));
}

TEST(NextTurn, ARequiredColourSpunAtOnceIsClearedAndThePlayerMoves) {
  OneTurnRig t;
  GameState& s = t.rig.state();
  FixNextSpin(*t.rig.game);
  s.players[1].RequiredColour = FixedSpinResult();
  t.rig.Feed(
      "wait-row 24 \"It's your turn Ann.\"\nkey Enter\nwait-row 24 \"Move marker\"\n"
      "key Esc\n");
  EXPECT_EQ(t.rig.Run([&] { NextTurn(*t.rig.game); }), 0);
  EXPECT_EQ(s.players[1].RequiredColour, 0);
  EXPECT_EQ(s.players[1].Tries, 2);
  EXPECT_EQ(s.players[1].Score, 100);
  EXPECT_FALSE(t.rig.hm.TraceContains("Sorry"));
}

TEST(NextTurn, EachExtraSpinCostsTwoPoints) {
  OneTurnRig t;
  GameState& s = t.rig.state();
  s.SpinsPerTurn = 3;
  t.rig.Feed(
      "wait-row 24 \"It's your turn Ann.\"\nkey Enter\n"
      "wait-row 25 \"or press <ENTER> to spin again.\"\nkey Enter\npass 8\nkey Enter\npass 8\n"
      "key Enter\npass 8\nkey Esc\n");
  EXPECT_EQ(t.rig.Run([&] { NextTurn(*t.rig.game); }), 0);
  // Two extra spins allowed: 4 points; the third Enter finds no spin left and does nothing.
  EXPECT_EQ(s.players[1].Score, 96);
  EXPECT_EQ(s.players[1].SpinsLeft, 0);
  EXPECT_EQ(t.rig.screen().RowText(0, 25).find("spin again"), std::string::npos);
}

TEST(NextTurn, EscAtTheSpinPromptEndsTheProgram) {
  OneTurnRig t;
  t.rig.Feed("wait-row 24 \"It's your turn Ann.\"\nkey Esc\n");
  EXPECT_EQ(t.rig.Run([&] { NextTurn(*t.rig.game); }), 0);
  EXPECT_TRUE(
      t.rig.hm.TraceContains("text 0 24 10 1 \"It's your turn Ann.   Press <ENTER> to spin!\""));
}

// A room lets only the guest of whose turn it is answer: the game says whose turn it waits on,
// from the turn's prompt through its move, and nobody's once the turn is over.
TEST(NextTurn, SaysWhoseTurnItWaitsOnUntilTheTurnEnds) {
  TurnRig t;
  GameState& s = t.rig.state();
  StartGame(*t.rig.game);
  Machine& machine = t.rig.machine();
  t.rig.Feed(
      "wait-row 24 \"It's your turn Ann.\"\nkey Enter\nwait-row 24 \"Move marker\"\n"
      "key Esc\n");
  std::vector<std::string> seen;  // each await line, and whose turn it was then
  machine.trace().SetSink([&](const std::string& line) {
    t.rig.Keep(line);
    if (!line.starts_with("await ")) return;
    const HostChoices& choices = machine.host_choices();
    const int who = choices.turn_player;
    seen.push_back(line.substr(6, line.find(' ', 6) - 6) + " " +
                   (who < 0 ? "nobody" : choices.players.at(static_cast<std::size_t>(who)).name));
  });
  EXPECT_EQ(t.rig.Run([&] { NextTurn(*t.rig.game); }), 0);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], "spin Ann");
  EXPECT_NE(std::find(seen.begin(), seen.end(), "move Ann"), seen.end());
  const std::vector<HostChoices::Player> players = {{"Ann", 1, false}, {"Bob", 4, false}};
  EXPECT_EQ(machine.host_choices().players, players);
  EXPECT_EQ(machine.host_choices().turn_player, -1) << "Esc ended the turn, and the program";
  EXPECT_EQ(s.Current, 1);
}

}  // namespace
}  // namespace tob::game
