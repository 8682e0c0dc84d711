#pragma once

#include <cstdint>

#include "hayamiru/core/clocks.h"

namespace hayamiru::core {

// A time value counts days: the whole part from 30 December 1899 (day 0) in the Gregorian
// calendar, the fraction the time of day.
using TDateTime = double;

inline constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// A measured span of whole milliseconds as a time value.
TDateTime daysFromMilliseconds(std::int64_t milliseconds);

// The local date and time as a time value (day count plus the fraction of the day).
TDateTime dateTimeFromLocal(const LocalDateTime& local);

}  // namespace hayamiru::core
