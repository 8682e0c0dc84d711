#pragma once

#include <QMargins>

class QWidget;

namespace hayamiru::qt {

// The frame the window manager will put around `window`, asked for before the window is first
// shown (_NET_REQUEST_FRAME_EXTENTS), so that its outer size is known while it is being placed,
// as on Windows. None where the desktop cannot tell (not X11, or a window manager without the
// request); the outer size is then the client size until the window is framed.
QMargins frameExtentsBeforeShowing(const QWidget& window);

}  // namespace hayamiru::qt
