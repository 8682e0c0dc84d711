#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hayamiru/core/regional_settings.h"
#include "hayamiru/core/time_value.h"

namespace hayamiru::core {

// The measured time as it stands in the result line: with hours, with minutes or with
// seconds only, chosen by the rendered hour and minute (hours count modulo one day).
std::string recordText(std::int64_t measuredMilliseconds, const Separators& separators);

// The one-line Japanese report that the copy command puts on the clipboard:
// name, "のただいまの記録 ", record text, "(", date stamp, U+3000, caption, " 調べ)".
std::string composeResultLine(std::string_view teamName, std::string_view caption,
                              std::int64_t measuredMilliseconds, TDateTime now,
                              const Separators& separators);

}  // namespace hayamiru::core
