#pragma once

#include "hayamiru/ui/geometry.h"

namespace hayamiru::ui {

// The bounds of an auto-size label once fitted to a text that measures `textWidth` x
// `textHeight`: right-justified it keeps its right edge and grows or shrinks to the left,
// otherwise it keeps its left edge. The top stays where it is.
Rect fittedLabelBounds(const Rect& current, int textWidth, int textHeight, bool rightJustify);

}  // namespace hayamiru::ui
