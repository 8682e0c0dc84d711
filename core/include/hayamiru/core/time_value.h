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

// A time value as whole milliseconds, an exact half rounded to the even count; the inverse of
// daysFromMilliseconds for every count the program meets. NaN gives 0, and counts beyond
// +/-2^62 are held at that bound.
std::int64_t millisecondsFromDays(TDateTime days);

// The local date and time as a time value: the day count plus the fraction of the day. Before
// day 0 the fraction is subtracted, so the whole part (toward zero) stays the date and the
// magnitude of the fraction the time of day.
TDateTime dateTimeFromLocal(const LocalDateTime& local);

}  // namespace hayamiru::core
