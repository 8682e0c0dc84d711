#pragma once

#include <QIcon>
#include <QString>

namespace hayamiru {

// The program's icon from the pictures built into it under `folder`, one resource per size
// named by its size in pixels ("16.argb"), each the plain premultiplied ARGB pixels of a
// square (see icon_pixels.cpp). The window system takes a copy of every size once, when a
// window is made; the icon therefore makes a size only when asked for it and keeps none,
// which would otherwise stay in the program's memory as long as it runs.
QIcon builtInIcon(const QString& folder);

}  // namespace hayamiru
