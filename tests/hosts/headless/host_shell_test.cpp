// The host shell's rules, once for every host, on the headless host: input is given as a
// player's host hands it over (keys by position, clicks, closing the window), and a card that
// holds the game is looked at from the held hook, where the test gives the next input.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "hosts/headless/headless_host.h"
#include "hosts/shared/aids_card.h"
#include "hosts/shared/host_shell.h"
#include "temp_folder.h"

namespace tob {
namespace {

using headless::HeadlessMachine;
using hosts::HostKey;
using hosts::HostShell;

// Builds a plain first press: no modifier and no repeat unless the test sets them afterwards.
hosts::KeyPress Key(HostKey key, char32_t symbol = 0) {
  hosts::KeyPress k;
  k.key = key;
  k.symbol = symbol;
  return k;
}
// A letter has no position of its own in HostKey; it travels as kOther and is told apart by its
// symbol alone.
hosts::KeyPress Letter(char c) { return Key(HostKey::kOther, static_cast<char32_t>(c)); }

// Each test follows the same path: hand input to the host, let the program idle once, then look at
// what reached the game (keyboard, buttons, clock) and what the shell kept for itself (cards,
// aids, settings). While a card is up, Idle does not return, so further input has to come from the
// held hook.
class HostShellTest : public ::testing::Test {
 protected:
  void Give(const hosts::KeyPress& key) {
    // The key is captured by value, so the function does not depend on the caller's object still
    // being there when the host runs it.
    hm.host.Give([key](HostShell& s) { s.OnKey(key); });
  }
  void GiveClose() {
    hm.host.Give([](HostShell& s) { s.OnClose(); });
  }
  // The card's title and lines, as one text; empty without a card.
  std::string CardText() {
    std::string text;
    for (const OverlayMark& m : hm.machine.overlay().layer(OverlayLayer::kCard)) {
      // Marks of other shapes are skipped. The newline after each text keeps two neighbouring
      // lines from running together into a false match.
      if (m.shape == MarkShape::kText) text += m.text + "\n";
    }
    return text;
  }
  // While a card holds the game: what each look showed, then the next input of `answers`.
  void AnswerCards(std::vector<hosts::KeyPress> answers) {
    // The counter lives in the mutable lambda, so it moves on from look to look. Each look is
    // recorded before its answer is given: seen[0] is the card that answers[0] acts on. Once the
    // answers are spent the hook only records, and calling AnswerCards again puts a new hook with
    // a new counter in its place.
    hm.host.SetHeldHook([this, answers, next = std::size_t{0}](Machine&) mutable {
      seen.push_back(CardText());
      hm.host.Advance(50);  // time goes by on the host's own clock while the game is held
      if (next < answers.size()) Give(answers[next++]);
    });
  }
  uint16_t Buttons() {
    MouseRegisters r;
    // Function 3 of the DOS mouse interrupt returns the buttons in bx: 1 is left, 2 is right, 3 is
    // both.
    r.ax = 3;
    hm.machine.mouse().Int33(r);
    return r.bx;
  }
  void InGame() { hm.machine.host_choices().game_in_play = true; }
  void AskBeforeEsc() {
    hosts::HostSettings settings;
    settings.ask_before_esc = true;
    // No settings file is passed and no greeting is asked for, so only the choice itself changes
    // and no card comes up.
    hm.host.shell().UseSettings(settings, nullptr, false);
  }

  HeadlessMachine hm;
  // One entry for each look at a held game, so its size tells how often the game was looked at.
  // Tests with several phases clear it in between.
  std::vector<std::string> seen;
};

TEST_F(HostShellTest, PauseHoldsTheGamesClockUntilAnyKeyWhichTheGameDoesNotGet) {
  hm.Pass(1);
  const double before = hm.host.Now();
  Give(Key(HostKey::kF1));
  AnswerCards({Letter('q')});
  hm.machine.Idle();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find("TOBERICK is paused"), std::string::npos) << seen[0];
  const double tick = 1.0 / kTicksPerSecond;
  // The hook advanced the host by 50 during the pause. With a tolerance of 1e-9, any part of that
  // leaking into the game's clock would fail here.
  EXPECT_NEAR(hm.host.Now(), before + tick, 1e-9)
      << "the game's clock stood still while the host's ran on: only the pass's tick went by";
  EXPECT_EQ(CardText(), "") << "the card goes with the pause";
  EXPECT_EQ(hm.machine.keyboard().Read(), "") << "the key that ended it is the host's";
  hm.machine.Idle();
  EXPECT_NEAR(hm.host.Now(), before + 2 * tick, 1e-9) << "and goes on from where it stood";
}

TEST_F(HostShellTest, TheHelpCardOpensTheAidsCardWhoseKeysAndLinesSwitchThem) {
  Give(Key(HostKey::kF1));
  // Four answers make four looks: the help card takes A and becomes the aids card, which takes F2
  // and P and stays up after each, and Enter puts it away.
  AnswerCards({Letter('a'), Key(HostKey::kF2), Letter('p'), Key(HostKey::kEnter)});
  hm.machine.Idle();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_NE(seen[1].find("TOBERICK's aids"), std::string::npos) << seen[1];
  EXPECT_TRUE(hm.machine.overlay().aid(Aid::kSymbols));
  EXPECT_EQ(hm.machine.host_choices().computer_pace, 2);
  EXPECT_TRUE(hm.machine.overlay().layer(OverlayLayer::kNotice).empty())
      << "the card itself shows the change";
  EXPECT_EQ(hm.machine.keyboard().Read(), "");

  // A click on an aid's line switches it; a click elsewhere puts the card away.
  seen.clear();
  Give(Key(HostKey::kF1));
  // The step counts the looks: at 0 the help card is up and A opens the aids, at 1 the F3 line is
  // clicked, at 2 a click at 5,5 falls outside the card and closes it.
  hm.host.SetHeldHook([this, step = 0](Machine&) mutable {
    seen.push_back(CardText());
    if (step == 0) Give(Letter('A'));
    if (step == 1) {
      const std::vector<hosts::AidOffer> offers = hosts::StandardAidOffers({});
      // Searches down the column x = 320 for the row that belongs to F3, so the test holds no
      // fixed layout. The break matters: every further row that hits the same line would give
      // another click and switch the aid again.
      for (int y = 0; y < kScreenHeight; ++y) {
        const auto offer = hosts::OfferAt(offers, 320, y);
        if (offer && offers[*offer].key == "F3") {
          hm.host.Give([y](HostShell& s) { s.OnPress({1, hosts::Point{320, y}, {}}); });
          break;
        }
      }
    }
    if (step == 2) hm.host.Give([](HostShell& s) { s.OnPress({1, hosts::Point{5, 5}, {}}); });
    ++step;
  });
  hm.machine.Idle();
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_TRUE(hm.machine.overlay().aid(Aid::kHint));
  EXPECT_EQ(CardText(), "");
}

TEST_F(HostShellTest, ClosingDuringAGameAsksFirstAndOnlyYEndsIt) {
  InGame();
  GiveClose();
  // N takes the question away and the game goes on. The second Idle shows that nothing of it is
  // left over, neither a card nor a typed letter.
  AnswerCards({Letter('n')});
  hm.machine.Idle();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find("End the game?"), std::string::npos) << seen[0];
  EXPECT_EQ(CardText(), "");
  hm.machine.Idle();
  EXPECT_EQ(hm.machine.keyboard().Read(), "") << "the answer is the host's";

  seen.clear();
  GiveClose();
  AnswerCards({Letter('y')});
  // Y leaves through an exception thrown out of Idle, so the program needs no check of its own
  // after an idle pass.
  EXPECT_THROW(hm.machine.Idle(), ProgramExit);

  // Outside a game, closing ends at once.
  hm.machine.host_choices().game_in_play = false;
  // The hook above has already spent its only answer, so a question asked here could not be
  // answered with Y; the exit must come from the close itself.
  GiveClose();
  EXPECT_THROW(hm.machine.Idle(), ProgramExit);
}

TEST_F(HostShellTest, ClosingWhileACardIsUpAsksOnceAndClosingAgainEnds) {
  InGame();
  Give(Key(HostKey::kF1));
  hm.host.SetHeldHook([this, step = 0](Machine&) mutable {
    seen.push_back(CardText());
    // First look: the help card is up and the window is closed. Second look: the same hold now
    // shows the question, and N answers it.
    if (step++ == 0) {
      GiveClose();
    } else {
      Give(Letter('n'));
    }
  });
  hm.machine.Idle();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[1].find("End the game?"), std::string::npos)
      << "the help card became the question";
  seen.clear();
  hm.machine.Idle();
  EXPECT_TRUE(seen.empty()) << "an N is not asked again";

  // This hook closes the window at each look, so the close given before Idle raises the question
  // and the one given from the hook ends the program without any Y.
  hm.host.SetHeldHook([this](Machine&) { GiveClose(); });
  GiveClose();
  EXPECT_THROW(hm.machine.Idle(), ProgramExit) << "closed again while asked";
}

TEST_F(HostShellTest, EscAndBothButtonsAskFirstOnlyWhenThePlayerChoseSo) {
  InGame();
  Give(Key(HostKey::kEscape));
  hm.machine.Idle();
  EXPECT_EQ(hm.machine.keyboard().Read(), "\x1b") << "not chosen: Esc is the game's";

  AskBeforeEsc();
  hm.machine.Idle();
  Give(Key(HostKey::kEscape));
  AnswerCards({Letter('n')});
  hm.machine.Idle();
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(hm.machine.keyboard().Read(), "") << "N: the game never sees the Esc";
  Give(Key(HostKey::kEscape));
  // A capital Y counts as well. Unlike closing the window, the answer throws nothing here: the Esc
  // that was held back is passed on to the keyboard.
  AnswerCards({Letter('Y')});
  hm.machine.Idle();
  EXPECT_EQ(hm.machine.keyboard().Read(), "\x1b") << "Y: the game ends by its own rule";

  // Both buttons: held back from the game while asked, a click of both on Y.
  seen.clear();
  // 3 is left plus right. They stay held through the question, so after Y the program reads them
  // as the click it would have seen at once without the setting.
  hm.host.HoldButtons(3);
  AnswerCards({Letter('y')});
  hm.machine.Idle();
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(Buttons(), 3);
  hm.host.HoldButtons(0);
  hm.machine.Idle();
  EXPECT_EQ(Buttons(), 0);

  // Before a game (at the setup's questions) Esc is the game's at once.
  hm.machine.host_choices().game_in_play = false;
  // The setting is still on at this point; only game_in_play has changed, and that alone lets the
  // Esc through.
  Give(Key(HostKey::kEscape));
  hm.machine.Idle();
  EXPECT_EQ(hm.machine.keyboard().Read(), "\x1b");
}

TEST_F(HostShellTest, HostKeysSwitchTheAidsAndTheSoundAndAreNotTyped) {
  Give(Key(HostKey::kF2));
  Give(Key(HostKey::kF3));
  // F3 was pressed once already. If the repeat counted as a second press, the hint aid would be
  // off again below.
  hosts::KeyPress held = Key(HostKey::kF3);
  held.repeat = true;
  Give(held);  // a switch held down does not flicker
  Give(Key(HostKey::kF6));
  hosts::KeyPress softer = Key(HostKey::kF6);
  softer.repeat = true;
  Give(softer);  // a level held down moves on
  // F4 alone would switch the palette aid. Both the modifier and the modified flag are set, and
  // the aid must stay off.
  hosts::KeyPress shifted = Key(HostKey::kF4);
  shifted.mods.shift = true;
  shifted.modified = true;
  Give(shifted);  // with a modifier the key is the game's
  hm.machine.Idle();
  EXPECT_TRUE(hm.machine.overlay().aid(Aid::kSymbols));
  EXPECT_TRUE(hm.machine.overlay().aid(Aid::kHint));
  EXPECT_FALSE(hm.machine.overlay().aid(Aid::kPalette));
  EXPECT_EQ(hm.host.shell().settings().volume, 80);
  // The expected code comes from the shared translation table, so the test does not repeat its
  // number. An extended key reads as two characters, a zero and the code; the zero is built with a
  // count because a literal "\0" would convert to an empty string.
  const hosts::BiosKey shift_f4 = *hosts::TranslateKeyDown(HostKey::kF4, 0, shifted.mods);
  EXPECT_EQ(hm.machine.keyboard().Read(), std::string(1, '\0') + static_cast<char>(shift_f4.code))
      << "only Shift+F4 is typed";
  EXPECT_EQ(hm.machine.keyboard().Read(), "");
}

TEST_F(HostShellTest, AFirstStartGreetsWithTheAidsCardAndIsRemembered) {
  test::TempFolder folder{"host-shell"};
  hosts::SettingsFile file(folder.path() / "settings");
  const hosts::HostSettings first = file.Load();
  // The file is asked whether it existed only after Load. With no file in the new folder the
  // answer is no, and the greeting is shown.
  hm.host.shell().UseSettings(first, &file, /*greet=*/!file.existed());
  AnswerCards({Key(HostKey::kF9), Letter('p'), Key(HostKey::kEnter)});
  hm.machine.Idle();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NE(seen[0].find("Welcome to TOBERICK!"), std::string::npos) << seen[0];
  EXPECT_TRUE(hm.machine.overlay().aid(Aid::kScoreboard));
  EXPECT_EQ(hm.machine.host_choices().computer_pace, 2);
  EXPECT_EQ(hm.machine.keyboard().Read(), "") << "the card's keys are the host's";
  // Reads the file directly, without SettingsFile, so a fault shared by its saving and loading
  // could not hide here. The switches made on the card must be on disk by the time it closes.
  std::ifstream in(folder.path() / "settings");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("scoreboard = on"), std::string::npos) << text;
  EXPECT_NE(text.find("prince-plays-faster = 2"), std::string::npos) << text;

  // The next start finds the file: no greeting, the aids as they were left.
  HeadlessMachine next;
  // A new machine and a new SettingsFile share nothing with the first run but the folder, so the
  // scoreboard aid can only come from the file.
  hosts::SettingsFile again(folder.path() / "settings");
  const hosts::HostSettings kept = again.Load();
  next.host.shell().UseSettings(kept, &again, /*greet=*/!again.existed());
  next.machine.Idle();
  EXPECT_TRUE(next.machine.overlay().layer(OverlayLayer::kCard).empty());
  EXPECT_TRUE(next.machine.overlay().aid(Aid::kScoreboard));
}

TEST_F(HostShellTest, AQuickClickIsHeldUntilTheProgramHasSeenIt) {
  // The host reports no button held, so the 2 read below can come only from the press that the
  // shell keeps for the program.
  hm.host.HoldButtons(0);
  hm.host.Give([](HostShell& s) { s.OnPress({2, hosts::Point{100, 100}, {}}); });
  hm.machine.Idle();  // pressed and let go before the program looks
  EXPECT_EQ(Buttons(), 2);
  EXPECT_EQ(Buttons(), 2) << "the same look may read it several times";
  hm.machine.Idle();
  EXPECT_EQ(Buttons(), 0) << "once seen, the release follows";

  // The click that puts a card away is the host's until it is let go.
  Give(Key(HostKey::kF1));
  // The button is still down when its click closes the card. Without the rule tested here, the
  // next pass would show the game a left click it was never meant to get.
  hm.host.SetHeldHook([this](Machine&) {
    hm.host.HoldButtons(1);
    hm.host.Give([](HostShell& s) { s.OnPress({1, hosts::Point{5, 5}, {}}); });
  });
  hm.machine.Idle();
  EXPECT_EQ(Buttons(), 0);
  hm.machine.Idle();
  EXPECT_EQ(Buttons(), 0) << "still held: still the host's";
  hm.host.HoldButtons(0);
  // The release needs a pass of its own, so that the hold that follows counts as a new press.
  hm.machine.Idle();
  hm.host.HoldButtons(1);
  hm.machine.Idle();
  EXPECT_EQ(Buttons(), 1) << "pressed again, it is the game's";
}

TEST_F(HostShellTest, AChoiceGivesItsOwnKeyAndNoClick) {
  hm.host.HoldButtons(0);
  Awaiting question;
  question.kind = WaitKind::kYesNo;
  question.keys = {{"y", "Yes"}, {"n", "No"}};
  hm.machine.Await(question);
  // The buttons are read after an idle pass, once the shell has taken up the new question.
  hm.machine.Idle();
  const std::vector<hosts::ChoiceButton>& buttons = hm.host.shell().choices().buttons();
  ASSERT_EQ(buttons.size(), 2u);
  // Copied, because the press is handed to the host as a function and should not point into a list
  // that the shell may replace.
  const hosts::ChoiceButton no = buttons[1];
  hm.host.Give([no](HostShell& s) {
    // The board point is left empty and only the point in the band is given, at the middle of the
    // button.
    s.OnPress({1, {}, hosts::Point{no.x + no.w / 2, no.y + no.h / 2}});
  });
  hm.machine.Idle();
  EXPECT_EQ(hm.machine.keyboard().Read(), "n");
  EXPECT_EQ(Buttons(), 0) << "the band is no part of the board";

  // A page names a choice by its place in the list it was shown; an older list counts for nothing.
  const uint64_t list = hosts::PageListNumber(hm.host.shell().choices().list());
  // Only the first call may type. Place 0 of the current list is "y"; list + 1 names a different
  // list; place 2 lies past the end of two choices. One "y" and then nothing is the proof.
  hm.host.Give([list](HostShell& s) {
    s.Choose(0, list);
    s.Choose(0, list + 1);
    s.Choose(2, list);
  });
  hm.machine.Idle();
  EXPECT_EQ(hm.machine.keyboard().Read(), "y");
  EXPECT_EQ(hm.machine.keyboard().Read(), "");
}

TEST_F(HostShellTest, AHeldGameWithNoInputLeftIsAnErrorNotAHang) {
  Give(Key(HostKey::kF1));
  // No held hook is set, so no key can ever end this pause.
  EXPECT_THROW(hm.machine.Idle(), std::runtime_error);
}

TEST_F(HostShellTest, AHiddenPageHoldsTheGameWithoutACardUntilShown) {
  hm.Pass(1);
  const double before = hm.host.Now();
  hm.host.Give([](HostShell& s) { s.SetHidden(true); });
  hm.host.SetHeldHook([this](Machine&) {
    seen.push_back(CardText());
    hm.host.Advance(100);
    // The letter is given before the page is shown again; in the other order it would be an
    // ordinary key for the game.
    Give(Letter('x'));  // swallowed: the page is not seen
    hm.host.Give([](HostShell& s) { s.SetHidden(false); });
  });
  hm.machine.Idle();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "");
  // Far below the 100 that the hook added: the hidden time does not count for the game.
  EXPECT_LT(hm.host.Now() - before, 0.1);
  EXPECT_EQ(hm.machine.keyboard().Read(), "");
}

TEST_F(HostShellTest, AViewerSeesEveryToneAndEveryNewListOfChoices) {
  struct Viewer : hosts::ShellViewer {
    void Tone(const ToneEvent& tone) override { tones.push_back(tone.hz); }
    // Notes what the machine awaits at the moment of the call, so the order of the lists is kept
    // as well as their number.
    void ChoicesOffered(Machine& machine) override { kinds.push_back(machine.awaiting().kind); }
    std::vector<double> tones;
    std::vector<WaitKind> kinds;
  } viewer;
  hm.host.shell().AddViewer(&viewer);
  hm.machine.Idle();
  Awaiting question;
  question.kind = WaitKind::kYesNo;
  question.keys = {{"y", "Yes"}, {"n", "No"}};
  hm.machine.Await(question);
  hm.machine.speaker().Sound(440, 2);
  hm.machine.Idle();
  // Nothing has changed since the pass before, so this one must not offer the same list again;
  // otherwise kinds would hold three entries.
  hm.machine.Idle();
  EXPECT_EQ(viewer.kinds, (std::vector<WaitKind>{WaitKind::kNothing, WaitKind::kYesNo}));
  ASSERT_FALSE(viewer.tones.empty());
  EXPECT_EQ(viewer.tones[0], 440);
  EXPECT_EQ(hm.host.tones().size(), viewer.tones.size()) << "the host plays what the viewer hears";
  // The viewer is a local and is destroyed before the fixture's machine, so the shell must not be
  // left holding its address.
  hm.host.shell().RemoveViewer(&viewer);
}

}  // namespace
}  // namespace tob
