/*
 * Fills the keyboard buffer and reads it back through one Keyboard per test: keys come out in the
 * order they went in, a full buffer turns new ones away, and Flush drops what waits.
 */
#include <gtest/gtest.h>

#include "platform/input/keyboard.h"

namespace tob {
namespace {

TEST(KeyBuffer, KeepsOrderAndLosesTheSixteenthKey) {
  Keyboard kb;
  for (int i = 0; i < 14; ++i) ASSERT_TRUE(kb.PushChar(static_cast<uint8_t>('a' + i)));
  ASSERT_TRUE(kb.PushExtended(scan::kUp));
  EXPECT_FALSE(kb.PushChar('z'));
  EXPECT_FALSE(kb.PushExtended(scan::kDown));
  EXPECT_EQ(kb.Pending(), Keyboard::kCapacity);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(kb.Read(), std::string(1, static_cast<char>('a' + i)));
  // The length is given because the text starts with a NUL and would otherwise be taken as empty.
  EXPECT_EQ(kb.Read(), std::string("\0\x48", 2));
  EXPECT_EQ(kb.Read(), "");
  EXPECT_FALSE(kb.HasKey());
  // Room again once read.
  EXPECT_TRUE(kb.PushChar(13));
  EXPECT_EQ(kb.Read(), "\r");
}

TEST(KeyBuffer, FlushEmptiesAndShiftFlagsAreTheLowByte) {
  Keyboard kb;
  kb.PushChar(0);  // a NUL character is still one key of one byte
  kb.PushChar(27);
  kb.Flush();
  EXPECT_EQ(kb.Read(), "");
  kb.SetShiftFlags(shiftbit::kCapsLock | shiftbit::kLeftShift);
  EXPECT_EQ(kb.ShiftFlags(), 66);
}

}  // namespace
}  // namespace tob
