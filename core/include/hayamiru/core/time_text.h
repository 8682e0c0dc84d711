#pragma once

#include <string>
#include <string_view>

#include "hayamiru/core/regional_settings.h"
#include "hayamiru/core/time_value.h"

namespace hayamiru::core {

// The one formatter of the program: `value` rendered under `pattern`, with "/" and ":" in the
// pattern replaced by the given separators. The value is first rounded to whole milliseconds
// (an exact half to even); clock fields use its magnitude with whole days dropped, date fields
// its signed day count. Pattern letters: h n m s z y d (either case); m after an hour token is
// the minute, otherwise the month. Everything else is copied unchanged.
std::string formatTimeText(std::string_view pattern, TDateTime value, const Separators& separators);

// The elapsed-time display pattern.
inline constexpr std::string_view kElapsedPattern = "hh:nn:ss.zzz";

// What the display reads in the Reset state. Compared as text, never as a rendered zero.
inline constexpr std::string_view kResetDisplay = "00:00:00.000";

}  // namespace hayamiru::core
