#include "hayamiru/core/civil_calendar.h"

namespace hayamiru::core {

// Both directions count in 400-year eras starting on 1 March of year 0, where the leap day
// falls at the end of the year; that keeps every step a plain division, valid for negative
// counts as well.
namespace {

constexpr std::int64_t kDaysPerEra = 146'097;
// Days from 0000-03-01 to 1899-12-30.
constexpr std::int64_t kDay0FromEraStart = 693'899;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t quotient = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}

}  // namespace

CivilDate civilFromDays(std::int64_t days) {
  const std::int64_t fromEraStart = days + kDay0FromEraStart;
  const std::int64_t era = floorDiv(fromEraStart, kDaysPerEra);
  const std::int64_t dayOfEra = fromEraStart - era * kDaysPerEra;  // 0 to 146096
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;  // 0 to 399
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 = March
  CivilDate date;
  date.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  date.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  date.year = era * 400 + yearOfEra + (date.month <= 2 ? 1 : 0);
  return date;
}

std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
  const std::int64_t marchYear = month <= 2 ? year - 1 : year;
  const std::int64_t era = floorDiv(marchYear, 400);
  const std::int64_t yearOfEra = marchYear - era * 400;
  const std::int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;
  const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * kDaysPerEra + dayOfEra - kDay0FromEraStart;
}

}  // namespace hayamiru::core
