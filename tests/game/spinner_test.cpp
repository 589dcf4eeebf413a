#include "game/spinner.h"

#include <gtest/gtest.h>

#include <array>

#include "game_rig.h"

namespace tob::game {
namespace {

using testing::GameRig;

constexpr std::array<int, 5> kSeedY = {42, 57, 82, 102, 122};

std::array<int, 5> Compartments(Screen& screen) {
  std::array<int, 5> colours{};
  for (int k = 0; k < 5; ++k) colours[k] = screen.GetPixel(592, kSeedY[k]);
  return colours;
}

// c moved by k places along the scroll order 9..14 (negative k: backwards).
int Cycle(int c, int k) { return 9 + ((c - 9 + k) % 6 + 6) % 6; }

TEST(Spin, AFreshPanelShowsTwoStepsAndGivesPurple) {
  GameRig rig;
  rig.ShowTestBoard();
  rig.state().turn.SpinnerColour = 12;  // whatever an earlier game left
  int16_t result = 0;
  double start = rig.hm.host.Now();
  Spin(*rig.game, result);
  EXPECT_EQ(result, 11);
  EXPECT_EQ(rig.state().turn.SpinSteps, 1);
  EXPECT_EQ(Compartments(rig.screen()), (std::array<int, 5>{9, 10, 11, 12, 13}));
  EXPECT_EQ(rig.state().turn.SpinnerColour, 14);
  EXPECT_LT(rig.hm.host.Now() - start, 0.5);

  Screen& screen = rig.screen();
  EXPECT_EQ(screen.RowText(0, 2).substr(70, 7), "SPINNER");
  EXPECT_EQ(screen.GetPixel(562, 80), 15);  // outer frame
  EXPECT_EQ(screen.GetPixel(565, 80), 8);   // ground
  EXPECT_EQ(screen.GetPixel(564, 80), 15);  // result mark beside the middle compartment
  EXPECT_EQ(screen.GetPixel(580, 67), 7);   // divider over the mark's top edge
  EXPECT_EQ(screen.GetPixel(567, 10), 2);
}

TEST(Spin, RedrawsThePanelWhenItsSurroundingsWerePaintedOver) {
  GameRig rig;
  rig.ShowTestBoard();
  int16_t result = 0;
  Spin(*rig.game, result);
  Spin(*rig.game, result);  // a real spin: the scroll moves on
  // A picture drawn over the upper right corner.
  rig.screen().FilledBox(540, 0, 639, 20, 6);
  rig.screen().Box(540, 0, 639, 20, 7);
  rig.screen().FilledBox(600, 40, 630, 60, 6);
  Spin(*rig.game, result);
  EXPECT_EQ(result, 11);
  EXPECT_EQ(rig.state().turn.SpinSteps, 1);
  EXPECT_EQ(rig.state().turn.SpinnerColour, 14);
  EXPECT_EQ(rig.screen().GetPixel(567, 10), 2);
}

TEST(Spin, TheResultFollowsFromTheScrollStateAndTheStepCount) {
  GameRig rig;
  rig.ShowTestBoard();
  int16_t result = 0;
  Spin(*rig.game, result);
  int colour = rig.state().turn.SpinnerColour;
  for (int spin = 0; spin < 12; ++spin) {
    Spin(*rig.game, result);
    int n = rig.state().turn.SpinSteps;
    ASSERT_GE(n, 30);
    ASSERT_LE(n, 50);
    // Every step fills the compartments with five consecutive colours and moves the next
    // start one colour back.
    EXPECT_EQ(Compartments(rig.screen()),
              (std::array<int, 5>{Cycle(colour, -n), Cycle(colour, 1 - n), Cycle(colour, 2 - n),
                                  Cycle(colour, 3 - n), Cycle(colour, 4 - n)}));
    EXPECT_EQ(result, Cycle(colour, 2 - n));
    colour = Cycle(colour, -(n + 1));
    EXPECT_EQ(rig.state().turn.SpinnerColour, colour);
  }
}

TEST(Spin, IsSilentAtSoundZeroWithTheSamePacingAndSwallowsKeys) {
  struct Run {
    std::size_t tones;
    double seconds;
    int16_t result;
    int steps;
  };
  auto spin_with = [](float sound) {
    GameRig rig;
    rig.ShowTestBoard();
    rig.state().SoundLevel = sound;
    int16_t result = 0;
    Spin(*rig.game, result);
    rig.machine().random().Seed(7);
    std::size_t before = rig.hm.host.tones().size();
    double start = rig.hm.host.Now();
    rig.machine().keyboard().PushChar(13);  // an impatient second Enter
    Spin(*rig.game, result);
    EXPECT_FALSE(rig.machine().keyboard().HasKey());
    return Run{rig.hm.host.tones().size() - before, rig.hm.host.Now() - start, result,
               rig.state().turn.SpinSteps};
  };
  Run loud = spin_with(2);
  Run quiet = spin_with(0);
  EXPECT_EQ(quiet.tones, 0u);
  EXPECT_EQ(loud.tones, 7u * (loud.steps + 1) + 2);  // the rattle of every step and the click
  EXPECT_EQ(quiet.result, loud.result);
  EXPECT_EQ(quiet.steps, loud.steps);
  // At least a tenth of a second a step, either way.
  EXPECT_GE(quiet.seconds, 0.1 * (quiet.steps + 1) - 0.06);
  EXPECT_GE(loud.seconds, 0.1 * (loud.steps + 1) - 0.06);
}

}  // namespace
}  // namespace tob::game
