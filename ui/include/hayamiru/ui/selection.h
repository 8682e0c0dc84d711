#pragma once

namespace hayamiru::ui {

// The selection a list of `itemCount` items shows when the program selects `index`: the item
// itself, or none (-1) for an index outside the items.
int selectionFor(int index, int itemCount);

}  // namespace hayamiru::ui
