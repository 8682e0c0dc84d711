#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hayamiru::core {

// The dialog's instruction text with the executable's name in corner brackets; lines are
// separated by CR LF.
std::string hotKeyInstructionText(std::string_view executablePath);

// The selected index a stored index gives in a list of `itemCount` items: the index itself
// when it names an item, -1 (no selection) otherwise.
std::int32_t selectionForStoredIndex(std::int32_t stored, int itemCount);

}  // namespace hayamiru::core
