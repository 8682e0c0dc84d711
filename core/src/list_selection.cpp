/*
 * Keeps an index within 0 to itemCount - 1 and turns others into -1, so 3 of 3 items gives -1.
 */
#include "hayamiru/core/list_selection.h"

namespace hayamiru::core {

int selectionFor(int index, int itemCount) {
  return index >= 0 && index < itemCount ? index : -1;
}

}  // namespace hayamiru::core
