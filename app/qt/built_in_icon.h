#pragma once

#include <QIcon>
#include <QString>

namespace hayamiru {

// The program's icon from the PNGs built into it under `folder`, one file per size named by
// its size in pixels ("16.png"). The window system takes a copy of every size once, when a
// window is made; the icon therefore reads a size only when asked for it and keeps none of
// the images, which would otherwise stay in the program's memory as long as it runs.
QIcon builtInIcon(const QString& folder);

}  // namespace hayamiru
