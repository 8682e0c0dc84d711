#include "hayamiru/core/civil_calendar.h"

#include <chrono>

namespace hayamiru::core {

namespace {

// std::chrono::year ends at 32767, but a time value may stand for any count of days. The
// Gregorian calendar repeats every 400 years, which are 146 097 days, so whole cycles are
// taken off before <chrono> sees a date and put back on its year afterwards.
constexpr std::int64_t kYearsPerCycle = 400;
constexpr std::int64_t kDaysPerCycle = 146'097;

constexpr std::chrono::sys_days kDay0{std::chrono::year{1899} / std::chrono::December / 30};

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t quotient = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}

}  // namespace

CivilDate civilFromDays(std::int64_t days) {
  const std::int64_t cycles = floorDiv(days, kDaysPerCycle);
  const std::chrono::days rest{days - cycles * kDaysPerCycle};  // 0 to 146 096
  const std::chrono::year_month_day date{kDay0 + rest};
  return {cycles * kYearsPerCycle + static_cast<int>(date.year()),
          static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
  const std::int64_t cycles = floorDiv(year, kYearsPerCycle);
  const std::chrono::year_month_day date{
      std::chrono::year{static_cast<int>(year - cycles * kYearsPerCycle)},
      std::chrono::month{static_cast<unsigned>(month)},
      std::chrono::day{static_cast<unsigned>(day)}};
  return cycles * kDaysPerCycle + (std::chrono::sys_days{date} - kDay0).count();
}

}  // namespace hayamiru::core
