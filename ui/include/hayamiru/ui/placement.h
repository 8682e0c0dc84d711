#pragma once

#include "hayamiru/ui/geometry.h"

namespace hayamiru::ui {

// Where a window of outer size `width` x `height` opens when it is centred on `around` (the
// outer rectangle of the main window): centred, but never left of or above the corner of
// `desktop` (all displays together). A window taller than the main one would otherwise open
// with its caption above the desktop when the main window sits at the top, out of the mouse's
// reach; the other edges are left alone, as the system leaves them.
Rect centredPlacement(const Rect& around, int width, int height, const Rect& desktop);

}  // namespace hayamiru::ui
