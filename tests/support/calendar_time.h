// A broken-down local time written as a calendar shows it, for the tests and
// benchmarks that pin the clock of what they generate or archive.
#pragma once

#include <array>
#include <ctime>

namespace quillmar::testing {

// The std::tm of the given date and time: month 1 to 12, year in full
// (std::tm counts months from 0 and years from 1900); the rest left zero.
inline std::tm calendarTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return time;
}

// The date and time members of a std::tm, or of any record with its members
// of the same names, as they stand: {tm_year, tm_mon, tm_mday, tm_hour,
// tm_min, tm_sec}.
template <class BrokenDownTime>
std::array<int, 6> brokenDownFields(const BrokenDownTime& time) {
  return {time.tm_year, time.tm_mon, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec};
}

}  // namespace quillmar::testing
