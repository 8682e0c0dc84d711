#pragma once

#include <memory>

#include "hayamiru/ui/application.h"

namespace hayamiru::qt {

// The toolkit on Qt 6 Widgets: top-level QWidgets, Qt's event loop, the desktop's services and
// a global hot key through X11 key grabs (X11 sessions) or the desktop portal (Wayland). Uses
// the QApplication that exists already, or makes one from `argc` and `argv` (which must then
// outlive the result). Call on the thread that will run the event loop; keep the result alive
// until every form it created has been destroyed.
// Returns null when it cannot start, after saying why: where no window system can be reached,
// on standard error ("ディスプレイが見つかりません。" and what was tried); for an error while it is
// made, in the run time's error box "アプリケーションエラー".
std::unique_ptr<ui::Application> createApplication(int& argc, char** argv);

}  // namespace hayamiru::qt
