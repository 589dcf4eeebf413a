// The headless runner, for scripts, tests and demonstrations.
#include <cstdio>

#include "app/hosts.h"
#include "hosts/headless/headless_host.h"

namespace tob::app {

int RunHeadlessMode(headless::HeadlessRunOptions run, bool date_given,
                    const std::function<int(Machine&)>& program) {
  // A script is only repeatable on a fixed clock, so the runner never starts from the real time.
  const MachineOptions defaults = headless::HeadlessOptions();
  if (run.machine.start_time_of_day < 0) run.machine.start_time_of_day = defaults.start_time_of_day;
  if (!date_given) run.machine.start_date = defaults.start_date;
  return headless::RunHeadless(run, program, stderr);
}

}  // namespace tob::app
