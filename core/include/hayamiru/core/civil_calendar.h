#pragma once

#include <cstdint>

namespace hayamiru::core {

// A date of the proleptic Gregorian calendar. Years are astronomical: the year before 1 is 0.
struct CivilDate {
  std::int64_t year = 1899;
  int month = 12;
  int day = 30;

  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// The date of a day count, day 0 being 30 December 1899; any count, negative included.
CivilDate civilFromDays(std::int64_t days);

// The day count of a date (month 1 to 12, day 1 to the month's length); the inverse of
// civilFromDays.
std::int64_t daysFromCivil(std::int64_t year, int month, int day);

}  // namespace hayamiru::core
