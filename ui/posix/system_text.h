#pragma once

#include <string>

namespace hayamiru::posix {

// The C library's description of an errno value, as it goes into an error message.
std::string systemText(int error);

}  // namespace hayamiru::posix
