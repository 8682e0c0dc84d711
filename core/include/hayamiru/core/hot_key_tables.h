#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hayamiru::core {

// Modifier flags as the system's hot-key registration takes them.
inline constexpr unsigned kModAlt = 0x0001;
inline constexpr unsigned kModControl = 0x0002;
inline constexpr unsigned kModShift = 0x0004;

inline constexpr std::int32_t kLastKeyIndex = 28;
inline constexpr std::int32_t kLastModifierIndex = 3;
inline constexpr std::size_t kKeyRows = kLastKeyIndex + 1;
inline constexpr std::size_t kModifierRows = kLastModifierIndex + 1;

// One row of the key table: the dialog's item and the virtual-key code it registers.
struct KeyRow {
  std::string_view caption;
  unsigned virtualKey;
};

// One row of the modifier table: the dialog's item and the modifier flags it registers.
struct ModifierRow {
  std::string_view caption;
  unsigned flags;
};

// Row for row the dialog's key list; row 0 is "no hot key" and has no code. The Japanese
// keys are those of a JIS keyboard.
inline constexpr std::array<KeyRow, kKeyRows> kKeyTable = {{
    {"キーで操作しない", 0x00},
    {"Esc", 0x1B},
    {"F1", 0x70},
    {"F2", 0x71},
    {"F3", 0x72},
    {"F4", 0x73},
    {"F5", 0x74},
    {"F6", 0x75},
    {"F7", 0x76},
    {"F8", 0x77},
    {"F9", 0x78},
    {"F10", 0x79},
    {"F11", 0x7A},
    {"F12", 0x7B},
    {"Scroll Lock", 0x91},
    {"Pause", 0x13},
    {"Tab", 0x09},
    {"半角/全角", 0xF4},
    {"無変換", 0x1D},
    {"変換", 0x1C},
    {"カタカナ/ひらがな", 0xF2},
    {"Insert", 0x2D},
    {"Delete", 0x2E},
    {"Home", 0x24},
    {"End", 0x23},
    {"Page Up", 0x21},
    {"Page Down", 0x22},
    {"Num Lock", 0x90},
    {"PrtSc", 0x2C},
}};

// Shift, Ctrl, Alt: the order of the dialog's list, not of the flag values.
inline constexpr std::array<ModifierRow, kModifierRows> kModifierTable = {{
    {"なし", 0},
    {"Shift", kModShift},
    {"Ctl", kModControl},
    {"Alt", kModAlt},
}};

// The virtual-key code of a key index: rows 1 to 28 of the key table, 0 above them. Row 0 and
// negative indexes mean no hot key; they give 0 too, and callers register nothing for them.
unsigned virtualKeyForIndex(std::int32_t keyIndex);

// The row of the key table that registers `virtualKey`; 0 (no hot key) for a code of no row.
std::int32_t keyIndexForVirtualKey(unsigned virtualKey);

// The modifier flags of a modifier index: Shift, Ctrl, Alt for rows 1 to 3, none otherwise.
unsigned modifierFlagsForIndex(std::int32_t modifierIndex);

}  // namespace hayamiru::core
