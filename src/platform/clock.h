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

 private:
  std::function<double()> monotonic_;
  double start_seconds_ = 0;
  Date start_date_;
};

}  // namespace tob
