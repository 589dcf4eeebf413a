#pragma once
// The time-of-day clock: seconds since midnight advancing in BIOS ticks (1573040 a day, about
// 18.2 a second), wrapping at midnight, and today's date, which moves on at midnight.
#include <functional>
#include <string>

namespace tob {

inline constexpr double kTicksPerDay = 1573040.0;
inline constexpr double kTicksPerSecond = kTicksPerDay / 86400.0;  // 18.2065...

struct Date {
  int year = 1990;
  int month = 1;
  int day = 1;
};

class Clock {
 public:
  // monotonic: the host's seconds since the machine started (virtual in the headless backend).
  explicit Clock(std::function<double()> monotonic);
  // The time of day and date at monotonic time 0.
  void SetStart(double seconds_since_midnight, Date date);

  double Monotonic() const { return monotonic_(); }
  // Seconds since midnight as the program reads them: whole ticks, as a single-precision real.
  float TimeOfDay() const;
  Date Today() const;
  // The monotonic time at which the time of day next moves on: a waiting host need not wake
  // before then to see the clock change.
  double NextTickMonotonic() const;
  // "MM-DD-YYYY", as the old BASIC DATE$ gave it.
  std::string DateText() const;

  // How long a waiting host may leave the program asleep. A program that read the time of day
  // in its last pass may act at the next tick; one whose wait knows when it will next act reads
  // with PeekTimeOfDay and says when with DueWhenPast, and a program that read nothing that
  // changes with time has nothing to do until input comes. Machine::Idle starts each pass.
  float PeekTimeOfDay() const;
  // The program acts next when the time of day is past time_of_day, or at midnight.
  void DueWhenPast(float time_of_day);
  // The program waits on something that changes at any tick (the speaker's queue, say).
  void DueAtNextTick() const { tick_read_ = true; }
  // The monotonic time before which nothing the program looked at in this pass changes;
  // infinity when it looked at nothing that changes with time.
  double DueMonotonic() const;
  void StartPass();

 private:
  std::function<double()> monotonic_;
  double start_seconds_ = 0;
  Date start_date_;
  mutable bool tick_read_ = true;  // until the first pass is over, every tick counts
  double due_;
};

}  // namespace tob
