#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/clock/clock.h"

namespace tob {
namespace {

class ClockTest : public ::testing::Test {
 protected:
  double now = 0;
  Clock clock{[this] { return now; }};
};

TEST_F(ClockTest, TimeAdvancesInWholeTicks) {
  clock.SetStart(0, Date{1991, 12, 5});
  const double tick = 1.0 / kTicksPerSecond;
  now = tick * 0.99;
  EXPECT_EQ(clock.TimeOfDay(), 0.0f);
  now = tick * 1.01;
  EXPECT_EQ(clock.TimeOfDay(), static_cast<float>(tick));
  now = 3600;
  float t = clock.TimeOfDay();
  EXPECT_LE(t, 3600.0f);
  EXPECT_GT(t, 3600.0f - static_cast<float>(tick));
}

TEST_F(ClockTest, MidnightWrapsTimeAndMovesTheDate) {
  struct Case {
    Date start;
    const char* next;
  };
  for (Case c : {Case{{1991, 12, 5}, "12-06-1991"},
                 {{1991, 12, 31}, "01-01-1992"},
                 {{1992, 2, 28}, "02-29-1992"},
                 {{1900, 2, 28}, "03-01-1900"},
                 {{2000, 2, 28}, "02-29-2000"}}) {
    now = 0;
    clock.SetStart(86400 - 1, c.start);
    EXPECT_GT(clock.TimeOfDay(), 86398.0f);
    now = 2;
    EXPECT_LT(clock.TimeOfDay(), 1.5f);
    EXPECT_EQ(clock.DateText(), c.next);
  }
  now = 86400.0 * 40;  // long runs keep counting days
  clock.SetStart(0, Date{1991, 1, 1});
  EXPECT_EQ(clock.DateText(), "02-10-1991");
  now = 146097.0 * 86400;  // four hundred Gregorian years
  EXPECT_EQ(clock.DateText(), "01-01-2391");
}

TEST_F(ClockTest, BadStartValuesFallBackToSaneOnes) {
  clock.SetStart(-5, Date{1991, 13, 40});
  EXPECT_EQ(clock.TimeOfDay(), 0.0f);
  EXPECT_EQ(clock.DateText(), "01-01-1991");
  now = 1e300;  // a broken host clock must not hang the calendar
  EXPECT_FALSE(clock.DateText().empty());
  EXPECT_LT(clock.TimeOfDay(), 86400.0f);
}

// A waiting host may sleep until what the program looked at can change: the next tick after a
// plain read, the moment a wait said it acts next, or (nothing looked at) until input.
TEST_F(ClockTest, WhatTheProgramLookedAtSaysWhenItMustBeWoken) {
  const double tick = 1.0 / kTicksPerSecond;
  clock.SetStart(36000, Date{1991, 12, 5});
  now = 10.3;
  clock.StartPass();
  EXPECT_TRUE(std::isinf(clock.DueMonotonic())) << "nothing looked at";
  clock.PeekTimeOfDay();
  EXPECT_TRUE(std::isinf(clock.DueMonotonic())) << "a peek is not waiting on the clock";
  clock.TimeOfDay();
  EXPECT_EQ(clock.DueMonotonic(), clock.NextTickMonotonic());
  clock.StartPass();
  clock.DueAtNextTick();
  EXPECT_EQ(clock.DueMonotonic(), clock.NextTickMonotonic());

  // At the moment said, and not a tick before, the clock reads past the time given; the
  // earliest of several moments holds; a moment already past means the next tick.
  for (float after : {36010.35f, 36010.4f, 36011.0f, 36012.75f}) {
    clock.StartPass();
    clock.DueWhenPast(after);
    clock.DueWhenPast(after + 5);
    const double due = clock.DueMonotonic();
    now = due;
    EXPECT_GT(clock.PeekTimeOfDay(), after) << after;
    now = due - tick * 0.5;
    EXPECT_LE(clock.PeekTimeOfDay(), after) << after;
    now = 10.3;
  }
  clock.StartPass();
  clock.DueWhenPast(36000.0f);
  EXPECT_EQ(clock.DueMonotonic(), clock.NextTickMonotonic());

  // Past the end of the day, or not a number: the wait acts at midnight, when the clock goes
  // back to 0.
  for (float after : {90000.0f, std::numeric_limits<float>::quiet_NaN()}) {
    clock.StartPass();
    clock.DueWhenPast(after);
    EXPECT_NEAR(clock.DueMonotonic(), 86400.0 - 36000.0, tick) << after;
  }
}

}  // namespace
}  // namespace tob
