/*
 * Plays the questions before a game from a script of keys, clicks and pauses, then checks the game
 * state, the pixels on the screen and the trace of what was shown or played. Most tests build a
 * fresh GameRig and hand their script to RunSetup, which starts the game up and runs the dialogue
 * on it. The wait-row lines in a script hold back the next input until the question it answers is
 * on the screen, so they must follow the order in which the dialogue asks. The last test checks
 * the capitals of names directly, without a rig.
 */
#include "game/setup_dialogue.h"

#include <gtest/gtest.h>

#include "game/shut_down.h"
#include "game/start_up.h"
#include "game_rig.h"

namespace tob::game {
namespace {

using testing::GameRig;

// The start-up on the small data files, then the dialogue fed by script. Returns -1 when the
// dialogue handed over to the game, else the exit status.
int RunSetup(GameRig& rig, const std::string& script) {
  // The files must be in place before StartUp, and the script is fed after it, so start-up cannot
  // use up keys meant for the questions. Only the dialogue goes through Run, which makes the
  // returned status its own.
  rig.WriteDataFiles();
  rig.TimeTrace();
  StartUp(*rig.game);
  rig.Feed(script);
  return rig.Run([&] { SetupDialogue(*rig.game); });
}

// Enter at the first three questions gives sound level 2, three spins a turn and no marked
// surprises. It stops short of the names, so a test appends its own lines from there.
constexpr const char* kDefaults =
    "wait-row 24 \"Do you want the sound on (Y/n)?\"\n"
    "key enter\n"
    "wait-row 24 \"Do want to play <S>ingle, <D>ouble, or <T>riple spin?\"\n"
    "key enter\n"
    "wait-row 24 \"Do want the surprise locations marked (y/N)?\"\n"
    "key enter\n";

TEST(SetupDialogue, EnterEverywhereLetsThePrincePlayAloneWithTheDefaults) {
  GameRig rig;
  ASSERT_EQ(RunSetup(rig, std::string(kDefaults) +
                              "wait-row 24 \"I'd like to know all of the players names.\"\n"
                              "wait-row 24 \"Player's name:\"\n"
                              "expect-row 25 \"Just press <Enter> if you are finished.\"\n"
                              "key enter\n"
                              "wait-row 24 \"May Prince Toberick play too (Y/n)?\"\n"
                              "key enter\n"),
            -1);
  const GameState& s = rig.state();
  EXPECT_EQ(s.SoundLevel, 2);
  EXPECT_EQ(s.SpinsPerTurn, 3);
  EXPECT_EQ(s.MarkBonus, 0);
  EXPECT_EQ(s.PlayerCount, 1);
  // The prince's index is his player slot, counted from 1; 0 means he does not play.
  EXPECT_EQ(s.PrinceIndex, 1);
  EXPECT_EQ(s.players[1].PlayerName, "Prince Toberick");
  EXPECT_EQ(s.players[1].MarkerColour, 1);
  EXPECT_EQ(s.players[1].PlayerCorner, 1);
  EXPECT_EQ(rig.screen().GetPixel(25, 19), 1) << "the prince's marker stands in corner 1";
  EXPECT_EQ(rig.screen().GetPixel(558, 268), 2) << "the green legend box is blanked";
}

TEST(SetupDialogue, NobodyAndNoPrinceMeansNoPlayersAndTheFarewell) {
  GameRig rig;
  ASSERT_EQ(RunSetup(rig, std::string(kDefaults) + "wait-row 24 \"Player's name:\"\n"
                                                   "key enter\n"
                                                   "wait-row 24 \"May Prince Toberick play too\"\n"
                                                   "type n\n"),
            -1);
  // Having no players is not an exit from the dialogue: it returns normally with a count of 0. The
  // farewell appears when ShutDown is run afterwards, and that ends with status 0.
  EXPECT_EQ(rig.state().PlayerCount, 0);
  EXPECT_EQ(rig.state().PrinceIndex, 0);
  EXPECT_EQ(rig.Run([&] { ShutDown(*rig.game); }), 0);
  EXPECT_TRUE(rig.hm.TraceContains("\"Thanks for playing\""));
  EXPECT_TRUE(rig.hm.TraceContains("\"     Toberick     \""));
}

TEST(SetupDialogue, FourPlayersNameThemselvesAndTakeWhatIsLeft) {
  GameRig rig;
  std::string script = kDefaults;
  const char* names[] = {"ANNA maria", "bOB", " cat", "dan o'NEIL"};
  const char* colours[] = {"g", "p", "b", "r"};
  const char* corners[] = {"3", "1", "4", "2"};
  for (int p = 0; p < 4; ++p) {
    script += "wait-row 24 \"Player's name:\"\ntype \"" + std::string(names[p]) + "\"\nkey enter\n";
    script += "wait-row 24 \"Press the <KEY> for the color want to use:\"\n";
    // Esc is refused here as well: it neither picks a colour nor leaves the game, and the p typed
    // next still counts.
    if (p == 1) {
      // Green is gone: the menu closes up from column 46 and no longer takes g, nor Enter
      // after it.
      script +=
          "expect-row 24 \"Press the <KEY> for the color want to use:   <P>urple  <B>lue  <R>ed\"\n"
          "type g\nkey enter\nkey esc\n";
    }
    script += "type " + std::string(colours[p]) + "\n";
    script += "wait-row 25 \"Press the <KEY> for the corner want to use:\"\n";
    if (p == 3) script += "type 1\nkey enter\n";  // corner 1 is taken
    script += "type " + std::string(corners[p]) + "\n";
  }
  ASSERT_EQ(RunSetup(rig, script), -1);
  const GameState& s = rig.state();
  EXPECT_EQ(s.PlayerCount, 4);
  EXPECT_EQ(s.PrinceIndex, 0);
  EXPECT_FALSE(rig.hm.TraceContains("May Prince Toberick"));
  // Slot 0 is a filler in these three arrays. The keys g, p, b and r store marker colours 1, 3, 4
  // and 5, so 2 is skipped, while a corner is stored as the digit typed.
  const char* stored[] = {"", "Anna Maria", "Bob", " cat", "Dan O'neil"};
  const int16_t colour[] = {0, 1, 3, 4, 5};
  const int16_t corner[] = {0, 3, 1, 4, 2};
  for (int p = 1; p <= 4; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(s.players[p].PlayerName, stored[p]);
    EXPECT_EQ(s.players[p].MarkerColour, colour[p]);
    EXPECT_EQ(s.players[p].PlayerCorner, corner[p]);
    const CornerPlace at = kCorners[corner[p]];
    EXPECT_EQ(rig.screen().GetPixel(at.x, at.y), colour[p]);
  }
}

// The three children take colours 3, 1 and 4 and corners 1 to 3, in an order that differs from the
// menu's. That leaves colour 5 and corner 4 for the prince, who gets slot 4. The empty name ends
// the naming while a slot is still free; with four named players he is not offered.
TEST(SetupDialogue, ThePrinceTakesTheFirstFreeColourAndCorner) {
  GameRig rig;
  std::string script = kDefaults;
  const char* colours[] = {"p", "g", "b"};
  for (int p = 0; p < 3; ++p) {
    script += "wait-row 24 \"Player's name:\"\ntype Kid\nkey enter\n";
    script += "wait-row 24 \"Press the <KEY>\"\ntype " + std::string(colours[p]) + "\n";
    script += "wait-row 25 \"Press the <KEY>\"\ntype " + std::to_string(p + 1) + "\n";
  }
  script += "wait-row 24 \"Player's name:\"\nkey enter\n";
  script += "wait-row 24 \"May Prince Toberick play too\"\nkey esc\n";  // Esc is not N
  ASSERT_EQ(RunSetup(rig, script), -1);
  const GameState& s = rig.state();
  EXPECT_EQ(s.PlayerCount, 4);
  EXPECT_EQ(s.PrinceIndex, 4);
  EXPECT_EQ(s.players[4].MarkerColour, 5);
  EXPECT_EQ(s.players[4].PlayerCorner, 4);
  EXPECT_EQ(s.WorkX, 25);
  EXPECT_EQ(s.WorkY, 298);
  EXPECT_EQ(rig.screen().GetPixel(25, 298), 5);
}

// The half-typed name is dropped and uses up no slot, so the prince follows Ann directly in slot
// 2. Ann holds colour 4 and corner 2, which leaves the first of both to him.
TEST(SetupDialogue, EscInTheNameFieldFinishesTheNamingWithoutGaps) {
  GameRig rig;
  std::string script = std::string(kDefaults) +
                       "wait-row 24 \"Player's name:\"\ntype Ann\nkey enter\n"
                       "wait-row 24 \"Press the <KEY>\"\ntype b\n"
                       "wait-row 25 \"Press the <KEY>\"\ntype 2\n"
                       "wait-row 24 \"Player's name:\"\ntype Half a name\nkey esc\n"
                       "wait-row 24 \"May Prince Toberick play too\"\nkey enter\n";
  ASSERT_EQ(RunSetup(rig, script), -1);
  const GameState& s = rig.state();
  EXPECT_EQ(s.PlayerCount, 2);
  EXPECT_EQ(s.players[1].PlayerName, "Ann");
  EXPECT_EQ(s.PrinceIndex, 2);
  EXPECT_EQ(s.players[2].PlayerName, "Prince Toberick");
  EXPECT_EQ(s.players[2].MarkerColour, 1);
  EXPECT_EQ(s.players[2].PlayerCorner, 1);
}

TEST(SetupDialogue, SpinModeTakesSOrDInEitherCaseAndIgnoresOtherKeys) {
  for (const char* key : {"d", "S"}) {
    SCOPED_TRACE(key);
    GameRig rig;
    // The 5, the x and the space must leave the question open, or the key under test would land on
    // the next one. The n and y around it also cover the answers that are not the default: sound
    // level 0 and a mark bonus of 10.
    std::string script =
        "wait-row 24 \"Do you want the sound on\"\ntype n\n"
        "wait-row 24 \"Do want to play\"\ntype 5\ntype x\nkey space\n"
        "type " +
        std::string(key) +
        "\n"
        "wait-row 24 \"surprise locations marked\"\ntype y\n"
        "wait-row 24 \"Player's name:\"\nkey enter\n"
        "wait-row 24 \"May Prince Toberick\"\nkey enter\n";
    ASSERT_EQ(RunSetup(rig, script), -1);
    EXPECT_EQ(rig.state().SpinsPerTurn, key[0] == 'd' ? 2 : 1);
    EXPECT_EQ(rig.state().SoundLevel, 0);
    EXPECT_EQ(rig.state().MarkBonus, 10);
  }
}

TEST(SetupDialogue, AtTheSpinQuestionALeftClickMeansTripleAndARightClickNothing) {
  GameRig rig("", true);
  // The pause between the clicks lets the dialogue meet the right click by itself before the left
  // one arrives.
  ASSERT_EQ(RunSetup(rig,
                     "wait-row 24 \"Do you want the sound on\"\nkey enter\n"
                     "wait-row 24 \"Do want to play\"\nclick right 300 200\n"
                     "pass 1\nclick left 300 200\n"
                     "wait-row 24 \"surprise locations\"\nkey enter\n"
                     "wait-row 24 \"Player's name:\"\nkey enter\n"
                     "wait-row 24 \"May Prince\"\ntype n\n"),
            -1);
  EXPECT_EQ(rig.state().SpinsPerTurn, 3);
  EXPECT_EQ(rig.state().PlayerCount, 0);
}

TEST(SetupDialogue, EscAtTheFirstTwoQuestionsLeavesWithoutAFarewell) {
  for (const char* script : {"wait-row 24 \"Do you want the sound on\"\nkey esc\n",
                             "wait-row 24 \"Do you want the sound on\"\nkey enter\n"
                             "wait-row 24 \"Do want to play\"\nkey esc\n"}) {
    GameRig rig;
    // Status 0 instead of -1 shows that the dialogue ended the program itself and did not return
    // to its caller; the screen must be back in text mode by then.
    EXPECT_EQ(RunSetup(rig, script), 0);
    EXPECT_FALSE(rig.hm.TraceContains("Thanks for playing"));
    EXPECT_EQ(rig.screen().mode(), ScreenMode::kText80);
  }
}

TEST(SetupDialogue, TheMusicPlaysEveryFiveSecondsUntilTheSpinQuestionAndNeverAfter) {
  GameRig rig;
  ASSERT_EQ(RunSetup(rig,
                     "wait-row 24 \"Do you want the sound on\"\npass 21\nkey enter\n"
                     "wait-row 24 \"Do want to play\"\npass 30\nkey t\n"
                     "wait-row 24 \"surprise locations\"\npass 12\nkey enter\n"
                     "wait-row 24 \"Player's name:\"\nkey enter\n"
                     "wait-row 24 \"May Prince\"\nkey enter\n"),
            -1);
  const std::vector<double> spin = rig.TimesOf("text 0 24 1 14 \"Do want to play");
  ASSERT_EQ(spin.size(), 1u);
  const std::vector<double> ticks = rig.TimesOf("music ");
  // The introduction's random tune is the only music after the spin question.
  ASSERT_GE(ticks.size(), 6u);
  // After the spin question the script lets 30 and then 12 seconds pass. Music still repeating
  // every 5 seconds would add about eight ticks in that time, so a count of one shows that it
  // stopped.
  int after = 0;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    if (ticks[i] > spin[0]) {
      ++after;
      continue;
    }
    // Tick 0 has nothing before it, and the gap between ticks 0 and 1 is left unchecked; the
    // steady rhythm is measured from tick 2 on.
    if (i >= 2) {
      EXPECT_NEAR(ticks[i] - ticks[i - 1], 5.0, 0.06) << "tick " << i;
    }
  }
  EXPECT_EQ(after, 1);
}

TEST(CapitaliseName, EveryWordStartsUpperCaseAndTheRestIsLower) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  // A capital goes to the first character and to a letter after a space further in, even a double
  // one. A space at the very start uses up the first place, so " lead" stays lower case, and a
  // hyphen does not begin a new word: "jo-ann" becomes "Jo-ann".
  for (const Case& c : {Case{"mARY ann", "Mary Ann"}, Case{"x", "X"}, Case{" lead", " lead"},
                        Case{"a  b", "A  B"}, Case{"jo-ann smith", "Jo-ann Smith"}}) {
    std::string name = c.typed;
    CapitaliseName(name);
    EXPECT_EQ(name, c.stored);
  }
}

}  // namespace
}  // namespace tob::game
