#pragma once

#include <string>
#include <string_view>

namespace hayamiru::core {

// The executable's file name without its folder. Both "\" and "/" end a folder, so a Windows
// path reads the same on every platform.
std::string_view executableFileName(std::string_view executablePath);

// The executable's file name without folder and extension: everything from the last dot
// removed; a name without a dot stays whole.
std::string executableBaseName(std::string_view executablePath);

}  // namespace hayamiru::core
