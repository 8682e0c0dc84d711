#pragma once

#include <cstdint>

namespace hayamiru::core {

// Modifier flags as the system's hot-key registration takes them.
inline constexpr unsigned kModAlt = 0x0001;
inline constexpr unsigned kModControl = 0x0002;
inline constexpr unsigned kModShift = 0x0004;

inline constexpr std::int32_t kLastKeyIndex = 28;
inline constexpr std::int32_t kLastModifierIndex = 3;

// The virtual-key code of a key index: rows 1 to 28 of the key table, 0 above them. Row 0 and
// negative indexes mean no hot key; they give 0 too, and callers register nothing for them.
unsigned virtualKeyForIndex(std::int32_t keyIndex);

// The modifier flags of a modifier index: Shift, Ctrl, Alt for rows 1 to 3, none otherwise.
unsigned modifierFlagsForIndex(std::int32_t modifierIndex);

}  // namespace hayamiru::core
