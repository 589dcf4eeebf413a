// Timed pauses: the wait itself, midnight, the periodic event, and the plotter's pause command.
#include <gtest/gtest.h>

#include <limits>

#include "artplot/plotter.h"
#include "artplot/wait_seconds.h"
#include "hosts/headless/headless_host.h"
#include "plot_fixture.h"

namespace tob::artplot {
namespace {

// Seconds of host time since start_ticks; the tests pass 0 because each builds a fresh machine
// whose tick count starts there.
double Elapsed(headless::HeadlessMachine& m, uint64_t start_ticks) {
  return static_cast<double>(m.host.ticks() - start_ticks) / kTicksPerSecond;
}

TEST(WaitSeconds, WaitsAtLeastTheTimeGivenAndNoTickMore) {
  for (float seconds : {0.1f, 1.0f, 2.0f, 4.0f}) {
    headless::HeadlessMachine m;
    WaitSeconds(m.machine, seconds);
    EXPECT_GE(Elapsed(m, 0), seconds - 1e-4);
    // A wait can only end on a tick, so up to one tick of overshoot is accepted; 1e-4 absorbs
    // rounding.
    EXPECT_LT(Elapsed(m, 0), seconds + 1.0 / kTicksPerSecond + 1e-4);
  }
}

TEST(WaitSeconds, NothingToWaitForReturnsAtOnce) {
  headless::HeadlessMachine m;
  // NaN compares false with everything, so a loop waiting for elapsed >= seconds would never end
  // on it.
  for (float seconds : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
    WaitSeconds(m.machine, seconds);
  }
  EXPECT_EQ(m.host.ticks(), 0u);
}

TEST(WaitSeconds, AWaitAcrossMidnightEndsThere) {
  MachineOptions options = headless::HeadlessOptions();
  // Half a second before midnight: the 3 second wait must stop after about 0.5 s, hence the 0.7
  // bound below.
  options.start_time_of_day = 86400 - 0.5;
  headless::HeadlessMachine m(options);
  WaitSeconds(m.machine, 3);
  EXPECT_LT(Elapsed(m, 0), 0.7);
}

TEST(WaitSeconds, ServesThePeriodicEventWhileWaiting) {
  headless::HeadlessMachine m;
  int served = 0;
  m.machine.SetPeriodicHandler(1.0, [&] { ++served; });
  m.machine.EnablePeriodic(true);
  WaitSeconds(m.machine, 3.5f);
  // A 1 s period fits three times into 3.5 s; a fourth call is tolerated.
  EXPECT_GE(served, 3);
  EXPECT_LE(served, 4);
}

class PauseTest : public plotting::PlotTest {};

TEST_F(PauseTest, PauseCommandWaitsItsTenthsAndTheEventIsServedMeanwhile) {
  int served = 0;
  plotted.machine.SetPeriodicHandler(0.5, [&] { ++served; });
  plotted.machine.EnablePeriodic(true);
  Plot({plotting::At(5, 5), plotting::Cmd(290, 15)});
  EXPECT_GE(Elapsed(plotted, 0), 1.5 - 1e-4);
  EXPECT_LT(Elapsed(plotted, 0), 1.6);
  // The third 0.5 s period ends together with the 1.5 s pause, so only two calls are certain.
  EXPECT_GE(served, 2);
  EXPECT_EQ(plotter.state.pause, 15);
}

}  // namespace
}  // namespace tob::artplot
