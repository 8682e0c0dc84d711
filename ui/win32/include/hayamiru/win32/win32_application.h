#pragma once

#include <memory>

#include "hayamiru/ui/application.h"

namespace hayamiru::win32 {

// The toolkit on Win32: real top-level and child windows, the thread's message loop and the
// system's own services. Call once, on the thread that will run the message loop, before any
// window exists; keep the result alive until every form it created has been destroyed.
std::unique_ptr<ui::Application> createApplication();

// Switches the start-up timeline on when the environment asks for it, timed from the moment
// the system created the process. Call first thing in the program's entry.
void beginStartupTimelineIfAsked();

}  // namespace hayamiru::win32
