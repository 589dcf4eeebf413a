/*
 * Checks the two waits against virtual time, using the host's tick count to show whether a call
 * waited. DelaySeconds counts from its own start, while PaceWait counts from the mark left by the
 * previous call, so the order of PaceWait calls matters.
 */
#include <gtest/gtest.h>

#include "modules/utility_fixture.h"

namespace tob::modules {
namespace {

MachineOptions StartingAt(double seconds_since_midnight) {
  MachineOptions options = headless::HeadlessOptions();
  options.start_time_of_day = seconds_since_midnight;
  return options;
}

// 1.23456 becomes 12345.6 and rounds up to 12346, while 1.23454 becomes 12345.4 and rounds down. A
// time late in the day still fits in 32 bits.
TEST(ToFixed4, KeepsFourDecimalsRounded) {
  EXPECT_EQ(ToFixed4(0.1), 1000);
  EXPECT_EQ(ToFixed4(1.23456), 12346);
  EXPECT_EQ(ToFixed4(1.23454), 12345);
  EXPECT_EQ(ToFixed4(86399.9), 863999000);
  EXPECT_EQ(ToFixed4(-1), -10000);
}

// One tick is shorter than 0.1 s and two are longer, so the wait ends on the second.
TEST(DelaySeconds, ReturnsAtTheSecondClockChange) {
  UtilityFixture f;
  const uint64_t start = f.hm.host.ticks();
  f.util.DelaySeconds(0.1);
  EXPECT_EQ(f.hm.host.ticks() - start, 2u);
}

TEST(DelaySeconds, LastsAtLeastTheTimeAsked) {
  UtilityFixture f;
  const double start = f.hm.host.Now();
  f.util.DelaySeconds(0.75);
  EXPECT_GE(f.Elapsed(start), 0.75);
  EXPECT_LT(f.Elapsed(start), 0.75 + 1 / kTicksPerSecond);
}

TEST(DelaySeconds, ZeroOrNegativeDoesNotWait) {
  UtilityFixture f;
  f.util.DelaySeconds(0);
  f.util.DelaySeconds(-3);
  EXPECT_EQ(f.hm.host.ticks(), 0u);
}

// The end time would be 86400.55, which the clock never shows because it wraps to 0. The wait
// stops at the wrap, after about 0.2 s.
TEST(DelaySeconds, SpanningMidnightEndsAtMidnight) {
  UtilityFixture f(StartingAt(86400 - 0.2));
  f.util.DelaySeconds(0.75);
  EXPECT_LT(f.machine().clock().TimeOfDay(), 0.06f);
  EXPECT_LE(f.hm.host.Now(), 0.2 + 1 / kTicksPerSecond);
}

TEST(PaceWait, MeasuresFromThePreviousReturn) {
  UtilityFixture f;
  f.util.PaceWait(0);  // marks the start, never waits
  EXPECT_EQ(f.hm.host.ticks(), 0u);
  const double mark = f.hm.host.Now();

  // Two of the six seconds are already spent, so about four are waited.
  f.hm.Pass(2);  // work
  f.util.PaceWait(6);
  EXPECT_GE(f.Elapsed(mark), 6.0);
  EXPECT_LT(f.Elapsed(mark), 6.0 + 2 / kTicksPerSecond);

  // Eight seconds of work exceed the interval, so the call returns at once.
  f.hm.Pass(8);
  const uint64_t before = f.hm.host.ticks();
  f.util.PaceWait(6);
  EXPECT_EQ(f.hm.host.ticks(), before);
}

// With no earlier mark the six seconds count from midnight and have long passed, yet the call
// still sets PaceMark for the next one.
TEST(PaceWait, FirstCallComparesWithMidnight) {
  UtilityFixture f;
  f.util.PaceWait(6);
  EXPECT_EQ(f.hm.host.ticks(), 0u);
  EXPECT_EQ(f.util.PaceMark, ToFixed4(f.machine().clock().TimeOfDay()));
}

TEST(PaceWait, SpanningMidnightEndsAtMidnight) {
  UtilityFixture f(StartingAt(86400 - 1));
  f.util.PaceWait(0);
  f.util.PaceWait(3);
  EXPECT_LT(f.machine().clock().TimeOfDay(), 0.06f);
  EXPECT_LT(f.hm.host.Now(), 1.1);
}

// Two seconds of waiting span many 0.1 s periods, yet the handler must not run.
TEST(Waits, NeverServeThePeriodicEvent) {
  UtilityFixture f;
  int served = 0;
  f.machine().SetPeriodicHandler(0.1, [&] { ++served; });
  f.machine().EnablePeriodic(true);
  f.util.DelaySeconds(1);
  f.util.PaceWait(0);
  f.util.PaceWait(1);
  EXPECT_EQ(served, 0);
}

}  // namespace
}  // namespace tob::modules
