#pragma once

#include "hayamiru/ui/application.h"

namespace hayamiru {

// The whole run of the program on a platform: creates the main window and then the hot-key
// dialog (each running its creation handler), runs the message loop until the main window
// closes, then destroys the dialog and the main window (which releases the hot key).
// At the end of the user's logon session the same shutdown runs from inside the loop, and the
// process ends there with exit code 0. An error outside every handler is shown in the run
// time's error box and gives exit code 1. Returns the process exit code.
int runHayamiru(ui::Application& application);

}  // namespace hayamiru
