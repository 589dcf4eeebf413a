// What the game waits for, as the machine publishes and traces it and a button presses it.
#include "platform/published/awaiting.h"

#include <gtest/gtest.h>

#include "hosts/headless/headless_host.h"

namespace tob {
namespace {

TEST(Awaiting, EachChangeIsOneTraceLineAndTheSameAgainIsNone) {
  headless::HeadlessMachine hm;
  Awaiting question;
  question.kind = WaitKind::kYesNo;
  question.keys = {{CharKey('Y'), "Yes"}, {CharKey('N'), "No"}};
  question.default_key = CharKey('N');
  question.words = {"Do want \"it\" (y/N)?"};
  const uint64_t before = hm.machine.awaiting_generation();
  hm.machine.Await(question);
  hm.machine.Await(question);  // a waiting point that says it again at every pass
  EXPECT_EQ(hm.machine.awaiting_generation(), before + 1);
  hm.machine.Await({});
  ASSERT_EQ(hm.trace_lines.size(), 1u) << "the end of waiting is said at the next pass";
  hm.machine.Idle();
  ASSERT_EQ(hm.trace_lines.size(), 2u);
  EXPECT_EQ(hm.trace_lines[0],
            "await yes-no default N keys Y \"Yes\" N \"No\" words \"Do want \\\"it\\\" (y/N)?\"");
  EXPECT_EQ(hm.trace_lines[1], "await nothing");
  EXPECT_EQ(hm.machine.awaiting().kind, WaitKind::kNothing);
}

// From one waiting point straight to the next (or to the program's end) without a pass between,
// nothing is said in between; the same point asked anew is a new one, said again.
TEST(Awaiting, AnEndFollowedAtOnceByAnotherPointIsNeverSaid) {
  headless::HeadlessMachine hm;
  Awaiting corner;
  corner.kind = WaitKind::kCorner;
  Awaiting name;
  name.kind = WaitKind::kName;
  hm.machine.Await(corner);
  hm.machine.Await({});
  hm.machine.Await(name);
  hm.machine.Idle();
  hm.machine.Await({});
  hm.machine.Await(name);
  const uint64_t generation = hm.machine.awaiting_generation();
  hm.machine.Idle();
  hm.machine.Await({});  // and the program ends here, with no pass after
  EXPECT_EQ(hm.machine.awaiting_generation(), generation);
  std::vector<std::string> awaits;
  for (const std::string& line : hm.trace_lines)
    if (line.starts_with("await")) awaits.push_back(line);
  const std::vector<std::string> expected = {"await corner", "await name", "await name"};
  EXPECT_EQ(awaits, expected);
}

TEST(Awaiting, KeysAreNamedSoThatEveryLineReadsBack) {
  const struct {
    std::string key;
    const char* name;
  } kCases[] = {
      {CharKey('\r'), "Enter"},
      {CharKey(' '), "Space"},
      {CharKey('\b'), "Backspace"},
      {ExtendedKey(scan::kUp), "Up"},
      {ExtendedKey(scan::kHome), "Home"},
      {CharKey('g'), "g"},
      {CharKey('"'), "\\x22"},
      {CharKey('\\'), "\\x5C"},
      {CharKey('\xB0'), "\\xB0"},
      {ExtendedKey(59), "\\x00\\x3B"},
      {"", "?"},
      {"abc", "?"},
  };
  for (const auto& c : kCases) EXPECT_EQ(AwaitedKeyName(c.key), c.name) << c.name;
}

TEST(Awaiting, AButtonGivesTheKeyboardExactlyItsKey) {
  Keyboard keyboard;
  EXPECT_TRUE(PressAwaitedKey(keyboard, CharKey('T')));
  EXPECT_TRUE(PressAwaitedKey(keyboard, ExtendedKey(scan::kLeft)));
  EXPECT_FALSE(PressAwaitedKey(keyboard, ""));
  EXPECT_FALSE(PressAwaitedKey(keyboard, "xy"));
  EXPECT_EQ(keyboard.Read(), "T");
  EXPECT_EQ(keyboard.Read(), ExtendedKey(scan::kLeft));
  EXPECT_EQ(keyboard.Read(), "");
  for (std::size_t i = 0; i < Keyboard::kCapacity; ++i) PressAwaitedKey(keyboard, CharKey('A'));
  EXPECT_FALSE(PressAwaitedKey(keyboard, CharKey('A'))) << "a full buffer loses the key";

  Awaiting menu;
  menu.keys = {{CharKey('1'), "Top left"}, {CharKey('4'), "Bottom left"}};
  EXPECT_EQ(KeyLabelled(menu, "Bottom left"), CharKey('4'));
  EXPECT_FALSE(KeyLabelled(menu, "Top right"));
}

}  // namespace
}  // namespace tob
