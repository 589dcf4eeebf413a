// What a host says aloud: screen texts in words, and each new prompt or message said once.
#include "hosts/shared/spoken_words.h"

#include <gtest/gtest.h>

#include "hosts/headless/headless_host.h"

namespace tob::hosts {
namespace {

// Checks three steps: one screen text turned into words, a waiting point turned into a sentence
// with its choices, and the planner that decides when either is news. The planner tests draw rows
// on a headless machine's screen, publish a waiting point with Await(), then ask Update() what to
// say at a time they pass in. The planner remembers between calls what it has said, so the order
// of steps within a test matters.
TEST(SpokenText, KeysAndFramesBecomeWords) {
  // The (Y/n) hint goes but an answer typed after it stays, and a row of nothing but filler and a
  // cursor gives an empty string. Capitals such as RED and BOB come out as Red and Bob.
  const struct {
    const char* shown;
    const char* said;
  } kCases[] = {
      {"It's your turn Ann.   Press <ENTER> to spin!", "It's your turn Ann. Press Enter to spin!"},
      {"Press <SPACE> to continue", "press space to continue"},
      {"Do want to play <S>ingle, <D>ouble, or <T>riple spin?  ",
       "Do want to play Single, Double, or Triple spin?"},
      {"Do you want the sound on (Y/n)?   _", "Do you want the sound on?"},
      {"Do want the surprise locations marked (y/N)? Y",
       "Do want the surprise locations marked? Y"},
      {" <  Sorry!  You must spin RED to move.  > ", "Sorry! You must spin Red to move."},
      {"You've found a lucky rabbit's foot !", "You've found a lucky rabbit's foot!"},
      {"Player's name:  BOB\xB0\xB0\xB0", "Player's name: Bob"},
      {"a < b and c > d", "a b and c d"},  // no key between them: frames, not keys
      {"I'd like <KEY>", "I'd like key"},
      {"\xB0\xB0 _ ", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(SpokenText(c.shown), c.said) << c.shown;
}

Awaiting Menu(WaitKind kind, std::vector<AwaitedKey> keys, std::vector<std::string> words) {
  Awaiting a;
  a.kind = kind;
  a.keys = std::move(keys);
  a.words = std::move(words);
  return a;
}

TEST(SpokenText, AQuestionNamesTheButtonsItsWordsDoNot) {
  EXPECT_EQ(
      SpokenAwaiting(Menu(WaitKind::kYesNo, {{"Y", "Yes"}, {"N", "No"}}, {"Play again (Y/n)?"})),
      "Play again? Yes or No.");
  EXPECT_EQ(SpokenAwaiting(Menu(WaitKind::kSpinMode, {{"S", "Single"}, {"T", "Triple"}},
                                {"Play <S>ingle or <T>riple?"})),
            "Play Single or Triple?");
  // A menu reads its question and says its entries by their buttons' names.
  EXPECT_EQ(SpokenAwaiting(Menu(WaitKind::kCorner, {{"1", "Top left"}, {"4", "Bottom left"}},
                                {"<1> Top left   <4> Bottom left", "Press the <KEY> for it:  "})),
            "Press the key for it: Top left or Bottom left.");
  // The note comes first as a sentence of its own, then the two rows of words are joined by a
  // space.
  Awaiting move = Menu(WaitKind::kMove, {{" ", "Space"}},
                       {"Move and press <SPACE>", "or press <ENTER> to spin again."});
  move.note = "RED";
  EXPECT_EQ(SpokenAwaiting(move), "Red. Move and press space, or press Enter to spin again.");
  move.kind = WaitKind::kWatch;  // the computer's move: only the colour is news
  EXPECT_EQ(SpokenAwaiting(move), "Red.");
}

struct Rig {
  headless::HeadlessMachine hm;
  SpeechPlanner planner;
  Rig() { hm.machine.screen().SetGraphicsMode(0, 0); }
  // Pads the row to 80 columns so that a shorter text leaves nothing of a longer one behind it; an
  // empty text blanks the row. The text may hold at most 80 characters, since the pad count is
  // unsigned.
  void Show(int row, const std::string& text) {
    Screen& screen = hm.machine.screen();
    screen.Locate(row, 1);
    screen.Print(text + std::string(80 - text.size(), ' '));
  }
  std::vector<std::string> At(double now) { return planner.Update(hm.machine, now); }
};

TEST(SpeechPlanner, AFlashingMessageIsSaidOnceAndAgainOnlyWhenItComesBackLater) {
  Rig r;
  r.Show(25, "< You must move! >");
  EXPECT_EQ(r.At(0.0), std::vector<std::string>{"You must move!"});
  EXPECT_TRUE(r.At(0.1).empty()) << "nothing changed";
  r.Show(25, "");
  EXPECT_TRUE(r.At(0.75).empty());
  r.Show(25, "< You must move! >");
  EXPECT_TRUE(r.At(0.85).empty()) << "the same message flashing";
  r.Show(25, "");
  // The planner must see the blank row here, although the result is unused. Without this call it
  // would next look at 9.0 and find the same row as at 0.85, with no return to notice.
  r.At(1.6);
  r.Show(25, "< You must move! >");
  EXPECT_EQ(r.At(9.0), std::vector<std::string>{"You must move!"}) << "a new refusal";
  r.Show(25, "That's another player's!");
  EXPECT_EQ(r.At(9.1), std::vector<std::string>{"That's another player's!"});
}

TEST(SpeechPlanner, AQuestionIsSaidOnceWithItsRowsAnswerAndCursorLeftUnsaid) {
  Rig r;
  Machine& m = r.hm.machine;
  r.Show(24, "Do you want the sound on (Y/n)?   _");
  m.Await(Menu(WaitKind::kYesNo, {{"Y", "Yes"}, {"N", "No"}}, {"Do you want the sound on (Y/n)?"}));
  EXPECT_EQ(r.At(0), std::vector<std::string>{"Do you want the sound on? Yes or No."});
  r.Show(24, "Do you want the sound on (Y/n)?    ");  // the blink
  EXPECT_TRUE(r.At(0.1).empty());
  m.Await({});
  r.Show(24, "Do you want the sound on (Y/n)? N");  // the answer echoed
  EXPECT_TRUE(r.At(0.2).empty());

  Awaiting move = Menu(WaitKind::kMove, {{" ", "Space"}, {"\r", "Spin again"}},
                       {"Move and press <SPACE>", "or press <ENTER> to spin again."});
  move.note = "RED";
  m.Await(move);
  EXPECT_EQ(r.At(1).size(), 1u);
  // Kind and note stay the same while keys and words shrink, so silence here shows that changed
  // words alone do not make a prompt new.
  move.keys.pop_back();
  move.words.pop_back();  // after the first key the move no longer spins again: not new
  m.Await(move);
  EXPECT_TRUE(r.At(2).empty());
  move.note = "BLUE";  // a second spin is
  m.Await(move);
  EXPECT_EQ(r.At(3), std::vector<std::string>{"Blue. Move and press space."});
}

}  // namespace
}  // namespace tob::hosts
