/*
 * Turns the host's elapsed seconds into a BIOS-style time of day and a calendar date. One running
 * tick count is worked out afresh for each reading, from the start point plus the elapsed time;
 * its remainder by a day's ticks gives the time, and its quotient gives the midnights passed.
 * SetStart therefore moves every later reading.
 */
#include "platform/clock.h"

#include <cmath>
#include <cstdio>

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
  // A negative or not-a-number reading fails the comparison and counts as no time elapsed.
  double seconds = start_seconds + (monotonic > 0 ? monotonic : 0.0);
  return static_cast<int64_t>(std::floor(seconds * kTicksPerSecond));
}

}  // namespace

Clock::Clock(std::function<double()> monotonic) : monotonic_(std::move(monotonic)) {}

void Clock::SetStart(double seconds_since_midnight, Date date) {
  // The negated test also catches a value that is not a number.
  if (!(seconds_since_midnight >= 0) || seconds_since_midnight >= 86400.0)
    seconds_since_midnight = 0;
  start_seconds_ = seconds_since_midnight;
  if (date.month < 1 || date.month > 12) date.month = 1;
  // The month is put right first, because DaysInMonth uses it as an index.
  if (date.day < 1 || date.day > DaysInMonth(date.year, date.month)) date.day = 1;
  start_date_ = date;
}

float Clock::TimeOfDay() const {
  int64_t ticks = TicksSinceStartMidnight(Monotonic(), start_seconds_);
  auto per_day = static_cast<int64_t>(kTicksPerDay);
  // Started at 86399 s with 2 s elapsed: tick 1573058, remainder 18, about 0.99 s past midnight.
  return static_cast<float>(static_cast<double>(ticks % per_day) / kTicksPerSecond);
}

Date Clock::Today() const {
  int64_t ticks = TicksSinceStartMidnight(Monotonic(), start_seconds_);
  int64_t days = ticks / static_cast<int64_t>(kTicksPerDay);
  Date d = start_date_;
  // A long run covers few days; stepping one at a time keeps the calendar rules obvious.
  for (int64_t i = 0; i < days; ++i) {
    if (++d.day > DaysInMonth(d.year, d.month)) {
      d.day = 1;
      if (++d.month > 12) {
        d.month = 1;
        ++d.year;
      }
    }
  }
  return d;
}

std::string Clock::DateText() const {
  Date d = Today();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month, d.day, d.year);
  return buf;
}

}  // namespace tob
