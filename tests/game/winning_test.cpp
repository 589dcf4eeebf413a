/*
 * Checks how a win is scored and played out: the bonus arithmetic alone, then the whole closing
 * sequence on a scripted headless machine. WinScene builds the moment just after the winning move;
 * each test feeds keys first and then calls WinGame, because the script has to be waiting when the
 * prompts appear. Results are read from the game state, the screen pages, the trace and the score
 * file in the rig's folder.
 */
#include "game/winning.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/board.h"
#include "game/start_up.h"
#include "game_rig.h"

namespace tob::game {
namespace {

using testing::GameRig;

TEST(WinningScore, AddsTwoPerPlayerAndTenWithAFloorOfTwenty) {
  struct Case {
    int16_t score, players, result;
  };
  // 60 with 4 players gives 60 + 8 + 10 = 78. 5 with 2 gives 19 and is lifted to 20, while 8 with
  // 1 reaches 20 exactly and 9 with 1 is the first to pass it.
  for (const Case& c :
       {Case{5, 2, 20}, Case{60, 4, 78}, Case{-12, 1, 20}, Case{8, 1, 20}, Case{9, 1, 21}}) {
    EXPECT_EQ(WinningScore(c.score, c.players), c.result) << c.score << " with " << c.players;
  }
}

// After the start-up on the small files: Ann (purple, slot 2 of 4) has just moved from (105,
// 112) onto the goal with 60 points left.
struct WinScene {
  WinScene() {
    rig.WriteDataFiles();
    rig.TimeTrace();
    StartUp(*rig.game);
    // The board has to be painted before the markers are drawn, or it would cover them.
    rig.ShowTestBoard();
    GameState& s = rig.state();
    s.PlayerCount = 4;
    s.Current = 2;
    s.CurrentColour = 3;
    s.players[1] = Player{
        .MarkerColour = 1, .X = 25, .Y = 19, .PlayerName = "Bob", .PlayerCorner = 1, .Score = 50};
    s.players[2] = Player{.MarkerColour = 3,
                          .X = kGoalX,
                          .Y = kGoalY,
                          .PlayerName = "Ann",
                          .PlayerCorner = 2,
                          .Score = 60};
    s.players[3] = Player{
        .MarkerColour = 4, .X = 505, .Y = 298, .PlayerName = "Cy", .PlayerCorner = 3, .Score = 50};
    s.players[4] = Player{
        .MarkerColour = 5, .X = 25, .Y = 298, .PlayerName = "Di", .PlayerCorner = 4, .Score = 50};
    // Must match the square of the leftover marker below, since the first test expects that square
    // to be wiped.
    s.FromX = 105, s.FromY = 112;
    DrawMarker(*rig.game, 3, 105, 112);  // what the move left behind
    DrawMarker(*rig.game, 3, kGoalX, kGoalY);
  }
  GameRig rig;
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(WinGame, CongratulatesScoresStoresAndAsksToPlayAgain) {
  WinScene scene;
  GameRig& rig = scene.rig;
  rig.Feed(
      "wait-row 17 \"YOU ARE ALSO IN THE TOP TEN!\"\n"
      "expect-pixel 12 328 3\n"
      "wait-row 25 \"Play again (Y/n)?\"\n"
      "key enter\n");
  const double start = rig.hm.host.Now();
  // -1 means WinGame returned, so another game can follow; a program exit would give its status
  // instead, as the 0 after "n" does.
  ASSERT_EQ(rig.Run([&] { WinGame(*rig.game); }), -1);
  const GameState& s = rig.state();
  EXPECT_EQ(s.players[2].Score, 78);
  EXPECT_EQ(s.RunBest, 78);
  // Both points lie in the same square, x 85 to 125, with 90 to the left of the marker's centre,
  // so equal colours mean the marker is gone.
  EXPECT_EQ(rig.screen().GetPixel(105, 112), rig.screen().GetPixel(90, 112))
      << "no trace of the marker on the start square";
  const std::string table = ReadAll(rig.folder / "TOBERICK.TOP");
  // Ann's row comes first, with the raised score of 78 and the 4 players of this game.
  EXPECT_TRUE(table.starts_with("\"Ann\",78,4,\"15JUN90\"\r\n")) << table;

  // The congratulation stood alone for 4 seconds before the box, and the board for the next
  // game went to the hidden page while page 0 kept the winner's screen.
  const std::vector<double> line = rig.TimesOf("text 0 4 18 15 \"[ TOBERICK TOP TEN SCOREBOX ]\"");
  // Stops here unless the headline was drawn exactly once, as line[0] is read next.
  ASSERT_EQ(line.size(), 1u);
  EXPECT_GE(line[0] - start, 4.0);
  EXPECT_EQ(rig.screen().drawn_page(), 0);
  EXPECT_EQ(rig.screen().shown_page(), 0);
  EXPECT_EQ(rig.screen().GetPixelOnPage(1, 300, 200), 0) << "page 1 was cleared for the board";
}

TEST(WinGame, NToPlayAgainEndsWithTheFarewell) {
  WinScene scene;
  GameRig& rig = scene.rig;
  rig.Feed("wait-row 25 \"Play again\"\ntype n\n");
  EXPECT_EQ(rig.Run([&] { WinGame(*rig.game); }), 0);
  EXPECT_TRUE(rig.hm.TraceContains("\"Thanks for playing\""));
}

}  // namespace
}  // namespace tob::game
