#pragma once

#include <string>

namespace hayamiru::qt {

// `hayamiru --toggle`: asks the instance that owns `busName` on the session bus to do what its
// hot key does. Needs no display, but a QCoreApplication. Prints nothing and returns 0 when
// it was done; with no instance running (or no session bus) it says so on standard error
// and returns 1.
int toggleRunningProgram(const std::string& busName);

}  // namespace hayamiru::qt
