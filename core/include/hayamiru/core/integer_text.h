#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hayamiru::core {

// The integer an INI value stands for, by the rules of ReadInteger: leading spaces, an
// optional sign, then decimal digits within the 32-bit signed range, or a hexadecimal number
// ("$", "x", "0x" in any case) below 2^32 taken as two's complement; nothing after the last
// digit. Nothing when the text breaks the rules.
std::optional<std::int32_t> parseIniInteger(std::string_view text);

// Plain decimal text: a minus sign for negative values, no plus sign, no leading zeros.
std::string integerText(std::int32_t value);

}  // namespace hayamiru::core
