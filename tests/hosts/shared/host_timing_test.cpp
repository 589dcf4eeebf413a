// How long a host's idle wait may be: until the earliest thing the program or the host's own
// picture can next see change, and never a wait the system cannot take.
#include "hosts/shared/host_timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tob::hosts {
namespace {

class FixedTimeHost final : public Host {
 public:
  double now = 100;
  double Now() override { return now; }
  void Idle(Machine&) override {}
};

TEST(HostTiming, TheWaitEndsAtTheEarliestChangeTheProgramOrThePictureCanSee) {
  FixedTimeHost host;
  MachineOptions options;
  options.start_time_of_day = 36000;
  Machine machine(host, options);
  machine.screen().SetGraphicsMode(0, 0);
  machine.Idle();  // a new pass, in which the program has looked at nothing yet
  EXPECT_TRUE(std::isinf(MachineWakeDeadline(machine, host.now))) << "only input can wake it";

  machine.SetPeriodicHandler(5, [] {});
  machine.EnablePeriodic(true);
  EXPECT_TRUE(std::isinf(MachineWakeDeadline(machine, host.now)))
      << "a wait that holds the periodic event back is not woken for it";
  machine.ServePeriodic();  // a wait that serves it
  EXPECT_DOUBLE_EQ(MachineWakeDeadline(machine, host.now), 105);
  machine.overlay().SetLayer(OverlayLayer::kNotice, {{MarkShape::kText, 0, 0, 0, 0, 0, "5"}}, 103);
  EXPECT_DOUBLE_EQ(MachineWakeDeadline(machine, host.now), 103);
  machine.speaker().Play("MBT120L1C");  // a whole note of two seconds, in the background
  EXPECT_NEAR(MachineWakeDeadline(machine, host.now), 102, 0.01);
  machine.clock().TimeOfDay();
  EXPECT_DOUBLE_EQ(MachineWakeDeadline(machine, host.now), machine.clock().NextTickMonotonic());

  machine.Idle();
  host.now = 106;  // the event overdue, in a wait that does not serve it
  EXPECT_TRUE(std::isinf(MachineWakeDeadline(machine, host.now)));
  machine.screen().SetTextMode(80);
  machine.screen().SetCursorVisible(true);
  EXPECT_LE(MachineWakeDeadline(machine, host.now), host.now + kCursorBlinkSeconds);
}

TEST(HostTiming, AWaitIsWholeMillisecondsTheSystemCanTake) {
  struct Case {
    double seconds;
    int ms;
  } cases[] = {{0.0104, 12},
               {-5, 1},
               {0, 1},
               {0.1, 101},
               {3, 250},
               {std::numeric_limits<double>::infinity(), 250},
               {std::numeric_limits<double>::quiet_NaN(), 1}};
  for (const Case& c : cases) EXPECT_EQ(WaitMilliseconds(c.seconds), c.ms) << c.seconds;
}

}  // namespace
}  // namespace tob::hosts
