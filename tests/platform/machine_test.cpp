#include <gtest/gtest.h>

#include "hosts/headless/headless_host.h"

namespace tob {
namespace {

MachineOptions StartingAt(double seconds, Date date) {
  MachineOptions options = headless::HeadlessOptions();
  options.start_time_of_day = seconds;
  options.start_date = date;
  return options;
}

TEST(MachineClock, StartsAtTheGivenTimeAndCrossesMidnight) {
  headless::HeadlessMachine hm(StartingAt(86399, Date{1990, 12, 31}));
  Clock& clock = hm.machine.clock();
  EXPECT_NEAR(clock.TimeOfDay(), 86399.0f, 0.06f);
  EXPECT_EQ(clock.DateText(), "12-31-1990");
  hm.Pass(2);
  EXPECT_LT(clock.TimeOfDay(), 1.5f);
  EXPECT_EQ(clock.DateText(), "01-01-1991");
}

TEST(MachineClock, HeadlessDefaultsAreFixed) {
  headless::HeadlessMachine hm;
  EXPECT_NEAR(hm.machine.clock().TimeOfDay(), 36000.0f, 0.06f);
  EXPECT_EQ(hm.machine.clock().DateText(), "06-15-1990");
  // Each Idle() is one tick of virtual time.
  for (int i = 0; i < 182; ++i) hm.machine.Idle();
  EXPECT_EQ(hm.host.ticks(), 182u);
  EXPECT_NEAR(hm.host.Now(), 182 / kTicksPerSecond, 1e-12);
}

class PeriodicTest : public ::testing::Test {
 protected:
  // Serves the event between steps, as the game does, for seconds of virtual time.
  void Run(double seconds) {
    const double end = hm.host.Now() + seconds;
    while (hm.host.Now() < end) {
      hm.machine.ServePeriodic();
      hm.machine.Idle();
    }
  }
  headless::HeadlessMachine hm;
  Machine& m = hm.machine;
  std::vector<double> served;
};

TEST_F(PeriodicTest, RunsEveryPeriodOnlyWhileEnabled) {
  m.SetPeriodicHandler(5, [this] { served.push_back(hm.host.Now()); });
  Run(12);
  EXPECT_TRUE(served.empty());
  const double enabled_at = hm.host.Now();
  m.EnablePeriodic(true);
  Run(16);
  ASSERT_EQ(served.size(), 3u);
  // Each period counts from when the handler last ran, at the first tick it was due.
  const double tick = 1 / kTicksPerSecond;
  EXPECT_GE(served[0], enabled_at + 5);
  EXPECT_LT(served[0], enabled_at + 5 + tick);
  EXPECT_GE(served[1], served[0] + 5);
  EXPECT_LT(served[1], served[0] + 5 + tick);
  m.EnablePeriodic(false);
  Run(20);
  EXPECT_EQ(served.size(), 3u);
}

TEST_F(PeriodicTest, EnablingStartsThePeriodAnew) {
  m.SetPeriodicHandler(5, [this] { served.push_back(hm.host.Now()); });
  m.EnablePeriodic(true);
  Run(4);
  m.EnablePeriodic(true);
  Run(4);
  EXPECT_TRUE(served.empty());
  Run(1.2);
  EXPECT_EQ(served.size(), 1u);
}

TEST_F(PeriodicTest, ALateServeMovesTheNextDueTime) {
  m.SetPeriodicHandler(5, [this] { served.push_back(hm.host.Now()); });
  m.EnablePeriodic(true);
  hm.Pass(7);  // a wait that does not serve the event
  Run(0.01);
  ASSERT_EQ(served.size(), 1u);
  Run(4.8);
  EXPECT_EQ(served.size(), 1u);  // due at 12, not at 10
  Run(0.4);
  EXPECT_EQ(served.size(), 2u);
}

TEST_F(PeriodicTest, TheHandlerIsNeverEnteredTwice) {
  int depth = 0, deepest = 0, calls = 0;
  m.SetPeriodicHandler(1, [&] {
    ++calls;
    deepest = std::max(deepest, ++depth);
    // The handler plays music that holds the program past the next due time.
    Run(3);
    --depth;
  });
  m.EnablePeriodic(true);
  Run(2.1);
  EXPECT_EQ(deepest, 1);
  EXPECT_GE(calls, 1);
}

TEST_F(PeriodicTest, AHandlerLeftByAnExceptionCanRunAgain) {
  int calls = 0;
  m.SetPeriodicHandler(1, [&] {
    ++calls;
    throw ProgramExit{0};
  });
  m.EnablePeriodic(true);
  EXPECT_THROW(Run(1.2), ProgramExit);
  EXPECT_THROW(Run(1.2), ProgramExit);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace tob
