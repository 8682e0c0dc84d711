#include "hayamiru/core/hotkey_tables.h"

#include <array>
#include <cstddef>

namespace hayamiru::core {

namespace {

// Row for row the dialog's key list; row 0 is "no hot key" and has no code.
constexpr std::array<unsigned, kLastKeyIndex + 1> kVirtualKeys = {
    0x00,                                            // no hot key
    0x1B,                                            // Esc
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75,              // F1 to F6
    0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B,              // F7 to F12
    0x91, 0x13, 0x09,                                // Scroll Lock, Pause, Tab
    0xF4, 0x1D, 0x1C, 0xF2,                          // Hankaku/Zenkaku, Muhenkan,
                                                     // Henkan, Katakana/Hiragana
    0x2D, 0x2E, 0x24, 0x23, 0x21, 0x22, 0x90, 0x2C,  // Insert to Print Screen
};

// Shift, Ctrl, Alt: the order of the dialog's list, not of the flag values.
constexpr std::array<unsigned, kLastModifierIndex + 1> kModifierFlags = {0, kModShift, kModControl,
                                                                         kModAlt};

}  // namespace

unsigned virtualKeyForIndex(std::int32_t keyIndex) {
  if (keyIndex < 0 || keyIndex > kLastKeyIndex) {
    return 0;
  }
  return kVirtualKeys[static_cast<std::size_t>(keyIndex)];
}

unsigned modifierFlagsForIndex(std::int32_t modifierIndex) {
  if (modifierIndex < 0 || modifierIndex > kLastModifierIndex) {
    return 0;
  }
  return kModifierFlags[static_cast<std::size_t>(modifierIndex)];
}

}  // namespace hayamiru::core
