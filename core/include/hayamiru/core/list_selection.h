#pragma once

namespace hayamiru::core {

// The selection a list of `itemCount` items shows when the program selects `index` (one it
// chose, or one read from the settings file): the item itself, or none (-1) for an index
// outside the items.
int selectionFor(int index, int itemCount);

}  // namespace hayamiru::core
