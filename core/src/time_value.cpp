#include "hayamiru/core/time_value.h"

#include <cmath>

#include "hayamiru/core/civil_calendar.h"

namespace hayamiru::core {

namespace {

constexpr double kMillisecondsPerDayAsDouble = static_cast<double>(kMillisecondsPerDay);

// 2^62: far beyond any date or run, yet small enough that magnitudes, day counts and calendar
// arithmetic on it cannot overflow.
constexpr double kMillisecondLimit = 4611686018427387904.0;

}  // namespace

TDateTime daysFromMilliseconds(std::int64_t milliseconds) {
  return static_cast<double>(milliseconds) / kMillisecondsPerDayAsDouble;
}

std::int64_t millisecondsFromDays(TDateTime days) {
  const double exact = days * kMillisecondsPerDayAsDouble;
  if (std::isnan(exact)) {
    return 0;
  }
  if (exact >= kMillisecondLimit) {
    return static_cast<std::int64_t>(kMillisecondLimit);
  }
  if (exact <= -kMillisecondLimit) {
    return -static_cast<std::int64_t>(kMillisecondLimit);
  }
  // Done by hand rather than with nearbyint so that the result does not depend on the
  // floating-point rounding mode someone else may have left set.
  double whole = std::floor(exact);
  const double fraction = exact - whole;  // exact: |exact| is below 2^62
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
    whole += 1.0;
  }
  return static_cast<std::int64_t>(whole);
}

TDateTime dateTimeFromLocal(const LocalDateTime& local) {
  const std::int64_t day = daysFromCivil(local.year, local.month, local.day);
  const std::int64_t timeOfDay = std::int64_t{local.hour} * 3'600'000 +
                                 std::int64_t{local.minute} * 60'000 +
                                 std::int64_t{local.second} * 1000 + local.millisecond;
  // Before day 0 the time of day counts away from zero, so that the day is still the whole
  // part truncated toward zero and the time of day the magnitude of the fraction.
  const std::int64_t total = day * kMillisecondsPerDay + (day < 0 ? -timeOfDay : timeOfDay);
  return daysFromMilliseconds(total);
}

}  // namespace hayamiru::core
