/*
 * Sizes a label to its text, keeping its top and its left or right edge.
 */
#include "hayamiru/ui/label_fit.h"

namespace hayamiru::ui {

Rect fittedLabelBounds(const Rect& current, int textWidth, int textHeight, bool rightJustify) {
  const int left = rightJustify ? current.right() - textWidth : current.left;
  return {left, current.top, textWidth, textHeight};
}

}  // namespace hayamiru::ui
