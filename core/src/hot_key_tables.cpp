/*
 * Translates between row numbers of the key and modifier tables and the codes in them. A row
 * number outside its table gives 0, so a stored number, -1 included, can be passed in as it is.
 */
#include "hayamiru/core/hot_key_tables.h"

#include <cstddef>

namespace hayamiru::core {

unsigned virtualKeyForIndex(std::int32_t keyIndex) {
  if (keyIndex < 0 || keyIndex > kLastKeyIndex) {
    return 0;
  }
  return kKeyTable[static_cast<std::size_t>(keyIndex)].virtualKey;
}

std::int32_t keyIndexForVirtualKey(unsigned virtualKey) {
  // Row 0 needs no look, since a code that is not found gives 0 as well.
  for (std::int32_t row = 1; row <= kLastKeyIndex; ++row) {
    if (kKeyTable[static_cast<std::size_t>(row)].virtualKey == virtualKey) {
      return row;
    }
  }
  return 0;
}

unsigned modifierFlagsForIndex(std::int32_t modifierIndex) {
  if (modifierIndex < 0 || modifierIndex > kLastModifierIndex) {
    return 0;
  }
  return kModifierTable[static_cast<std::size_t>(modifierIndex)].flags;
}

}  // namespace hayamiru::core
