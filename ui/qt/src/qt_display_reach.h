#pragma once

#include <string>
#include <vector>

namespace hayamiru::qt {

// Whether a window system that Qt will be asked for can be reached, told before Qt tries:
// Qt ends the process with its own message when no platform it is given can start. The
// platforms are those Qt takes: `-platform` of the command line, else QT_QPA_PLATFORM (a list
// split by ";", tried in turn), else X11. X11 and Wayland are tried by connecting to them; a
// platform of another kind (offscreen, a frame buffer) is left to Qt. Returns nothing when one
// can be reached; otherwise, for each platform tried, why it cannot.
std::vector<std::string> unreachableDisplays(int argc, char** argv);

}  // namespace hayamiru::qt
