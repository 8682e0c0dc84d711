/*
 * Checks the lookups behind the hot-key dialog: from a key row to a virtual-key code, from a
 * modifier row to flags, and from a code back to its row. An index outside the tables gives 0.
 * Captions are compared with codes row by row, so that a row inserted or moved in the table shows
 * up here.
 */
#include "hayamiru/core/hot_key_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>

namespace hayamiru::core {
namespace {

// The extreme indexes would expose a range check done after arithmetic or in a narrower type.
constexpr std::int32_t kMinIndex = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMaxIndex = std::numeric_limits<std::int32_t>::max();

// Row 28 still has a code and row 29 gives 0, so adding a key to the table means changing these
// cases.
TEST(HotKeyTables, KeyCodesAtTheEdgesOfTheTable) {
  const struct {
    std::int32_t index;
    unsigned code;
  } cases[] = {
      {kMinIndex, 0}, {-1, 0},    {0, 0},     {1, 0x1B},  {2, 0x70}, {13, 0x7B},
      {14, 0x91},     {17, 0xF4}, {20, 0xF2}, {28, 0x2C}, {29, 0},   {kMaxIndex, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(virtualKeyForIndex(c.index), c.code);
  }
}

TEST(HotKeyTables, ModifierRowsAreShiftCtrlAltAndAnythingElseIsNone) {
  const struct {
    std::int32_t index;
    unsigned flags;
  } cases[] = {
      {kMinIndex, 0},   {-1, 0},      {0, 0}, {1, kModShift},
      {2, kModControl}, {3, kModAlt}, {4, 0}, {kMaxIndex, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(modifierFlagsForIndex(c.index), c.flags);
  }
  // These are the values Win32 uses for its hot-key modifiers. Row order is not bit order: row 1
  // is 0x4 and row 3 is 0x1.
  EXPECT_EQ(kModShift, 0x4u);
  EXPECT_EQ(kModControl, 0x2u);
  EXPECT_EQ(kModAlt, 0x1u);
}

TEST(HotKeyTables, EveryListedKeyHasItsOwnCode) {
  std::set<unsigned> codes;
  // Starts at 1 because row 0 is the choice of no key and has code 0.
  for (std::int32_t index = 1; index <= kLastKeyIndex; ++index) {
    const unsigned code = virtualKeyForIndex(index);
    EXPECT_NE(code, 0u) << index;
    EXPECT_TRUE(codes.insert(code).second) << "code of row " << index << " repeats";
  }
}

// A code maps back to its own row, and nothing else to a row: the back ends that speak of
// keys in their own terms find the row through this.
TEST(HotKeyTables, EveryCodeLeadsBackToItsRow) {
  for (std::int32_t index = 1; index <= kLastKeyIndex; ++index) {
    EXPECT_EQ(keyIndexForVirtualKey(virtualKeyForIndex(index)), index);
  }
  // Codes without a row give 0. 0x7C comes right after the last function key, 0xF3 lies between
  // two listed codes, and 0x1BF does not fit in a byte.
  for (const unsigned code : {0x00u, 0x41u, 0x20u, 0x7Cu, 0xF3u, 0x1BFu}) {
    EXPECT_EQ(keyIndexForVirtualKey(code), 0) << code;
  }
}

// The dialog's items and the codes must not slip against each other: the function keys have
// consecutive codes from 0x70, and their items say which they are.
TEST(HotKeyTables, DialogItemsLineUpWithTheKeyCodes) {
  int functionKeys = 0;
  for (std::int32_t index = 0; index <= kLastKeyIndex; ++index) {
    const unsigned code = virtualKeyForIndex(index);
    if (code >= 0x70 && code <= 0x7B) {
      // 0x70 - 0x6F is 1, hence "F1"; 0x7B gives "F12".
      EXPECT_EQ(kKeyTable[static_cast<std::size_t>(index)].caption,
                "F" + std::to_string(code - 0x6F));
      ++functionKeys;
    }
  }
  // Without this count the loop would also pass if no row had a function-key code.
  EXPECT_EQ(functionKeys, 12);
  const struct {
    std::int32_t index;
    std::string_view caption;
    unsigned code;
  } keys[] = {
      {0, "キーで操作しない", 0x00},   {1, "Esc", 0x1B},      {14, "Scroll Lock", 0x91},
      {17, "半角/全角", 0xF4},         {18, "無変換", 0x1D},  {19, "変換", 0x1C},
      {20, "カタカナ/ひらがな", 0xF2}, {25, "Page Up", 0x21}, {28, "PrtSc", 0x2C},
  };
  for (const auto& k : keys) {
    EXPECT_EQ(kKeyTable[static_cast<std::size_t>(k.index)].caption, k.caption) << k.index;
    EXPECT_EQ(virtualKeyForIndex(k.index), k.code) << k.index;
  }
  // Indexed up to kLastModifierIndex, so a new modifier row needs its caption here too.
  const std::string_view modifiers[] = {"なし", "Shift", "Ctl", "Alt"};
  for (std::int32_t index = 0; index <= kLastModifierIndex; ++index) {
    EXPECT_EQ(kModifierTable[static_cast<std::size_t>(index)].caption,
              modifiers[static_cast<std::size_t>(index)]);
    EXPECT_EQ(kModifierTable[static_cast<std::size_t>(index)].flags, modifierFlagsForIndex(index));
  }
}

}  // namespace
}  // namespace hayamiru::core
