#pragma once

#include <QIcon>
#include <QImage>

namespace hayamiru {

// The program's icon, a stopwatch in the colours of the glass buttons, drawn at `size` pixels
// square on a transparent ground. Drawn rather than loaded, so the running program has its
// icon without any installed file and the installed theme icons come from the same drawing.
QImage stopwatchIconImage(int size);

// The icon at the sizes desktops ask for.
QIcon stopwatchIcon();

}  // namespace hayamiru
