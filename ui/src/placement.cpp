/*
 * Centres a box over another; left and top stay within the desktop's, while right and bottom may
 * overhang.
 */
#include "hayamiru/ui/placement.h"

#include <algorithm>

namespace hayamiru::ui {

Rect centredPlacement(const Rect& around, int width, int height, const Rect& desktop) {
  const int left = around.left + (around.width - width) / 2;
  const int top = around.top + (around.height - height) / 2;
  return {std::max(left, desktop.left), std::max(top, desktop.top), width, height};
}

}  // namespace hayamiru::ui
