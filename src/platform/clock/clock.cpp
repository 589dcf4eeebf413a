#include "platform/clock/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tob {

namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeap(year)) return 29;
  return kDays[(month - 1) % 12];
}

// Whole ticks since the start point's midnight: the BIOS counter, never reset.
int64_t TicksSinceStartMidnight(double monotonic, double start_seconds) {
  // A host clock that runs backwards, is not a number, or is absurdly far ahead (beyond
  // thirty million years) is held to what can be counted.
  double elapsed = monotonic > 0 ? std::min(monotonic, 1e15) : 0.0;
  double seconds = start_seconds + elapsed;
  return static_cast<int64_t>(std::floor(seconds * kTicksPerSecond));
}

// Days since 1970-01-01 of a Gregorian date and back (the usual era arithmetic), so that any
// number of midnights costs the same.
int64_t ToDayNumber(Date d) {
  int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t mp = (d.month + 9) % 12;
  int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Date FromDayNumber(int64_t z) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  Date d;
  d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
  return d;
}

}  // namespace

Clock::Clock(std::function<double()> monotonic)
    : monotonic_(std::move(monotonic)), due_(std::numeric_limits<double>::infinity()) {}

void Clock::SetStart(double seconds_since_midnight, Date date) {
  if (!(seconds_since_midnight >= 0) || seconds_since_midnight >= 86400.0)
    seconds_since_midnight = 0;
  start_seconds_ = seconds_since_midnight;
  if (date.month < 1 || date.month > 12) date.month = 1;
  if (date.day < 1 || date.day > DaysInMonth(date.year, date.month)) date.day = 1;
  start_date_ = date;
}

float Clock::TimeOfDay() const {
  tick_read_ = true;
  return PeekTimeOfDay();
}

float Clock::PeekTimeOfDay() const {
  int64_t ticks = TicksSinceStartMidnight(Monotonic(), start_seconds_);
  auto per_day = static_cast<int64_t>(kTicksPerDay);
  return static_cast<float>(static_cast<double>(ticks % per_day) / kTicksPerSecond);
}

double Clock::NextTickMonotonic() const {
  int64_t ticks = TicksSinceStartMidnight(Monotonic(), start_seconds_);
  return static_cast<double>(ticks + 1) / kTicksPerSecond - start_seconds_;
}

void Clock::DueWhenPast(float time_of_day) {
  const int64_t now = TicksSinceStartMidnight(Monotonic(), start_seconds_);
  const auto per_day = static_cast<int64_t>(kTicksPerDay);
  const int64_t midnight = now - now % per_day;
  // The first tick of today at which TimeOfDay() reads more than time_of_day, found the way
  // TimeOfDay() rounds; none left today means midnight, where a wait that compares with an
  // earlier reading sees the clock go back.
  int64_t k = per_day;  // also for a value that is not a number, which no reading passes
  if (time_of_day < 0) {
    k = 0;
  } else if (time_of_day < 86400.0f) {
    k = std::max<int64_t>(0, static_cast<int64_t>(std::floor(time_of_day * kTicksPerSecond)) - 1);
  }
  while (k < per_day &&
         !(static_cast<float>(static_cast<double>(k) / kTicksPerSecond) > time_of_day))
    ++k;
  const int64_t tick = std::max(midnight + std::min(k, per_day), now + 1);
  due_ = std::min(due_, static_cast<double>(tick) / kTicksPerSecond - start_seconds_);
}

double Clock::DueMonotonic() const {
  return tick_read_ ? std::min(due_, NextTickMonotonic()) : due_;
}

void Clock::StartPass() {
  tick_read_ = false;
  due_ = std::numeric_limits<double>::infinity();
}

Date Clock::Today() const {
  int64_t ticks = TicksSinceStartMidnight(Monotonic(), start_seconds_);
  int64_t days = ticks / static_cast<int64_t>(kTicksPerDay);
  return FromDayNumber(ToDayNumber(start_date_) + days);
}

std::string Clock::DateText() const {
  Date d = Today();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month, d.day, d.year);
  return buf;
}

}  // namespace tob
