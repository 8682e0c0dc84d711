#pragma once

#include <string>
#include <string_view>

namespace hayamiru::core {

// The dialog's instruction text with the executable's name in corner brackets; lines are
// separated by CR LF.
std::string hotKeyInstructionText(std::string_view executablePath);

}  // namespace hayamiru::core
