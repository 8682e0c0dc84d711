/*
 * Turns an index outside the list into -1, no selection.
 */
#include "hayamiru/ui/selection.h"

namespace hayamiru::ui {

int selectionFor(int index, int itemCount) {
  return index >= 0 && index < itemCount ? index : -1;
}

}  // namespace hayamiru::ui
