/*
 * Checks the key and modifier lookups together with the dialog's lists kKeyItems and
 * kModifierItems. A list and its codes are joined by nothing but the index, so the tests compare
 * their sizes, the run of function keys and a few fixed rows.
 */
#include "hayamiru/core/hotkey_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "hayamiru/core/hotkey_dialog_text.h"

namespace hayamiru::core {
namespace {

// The ends of the 32-bit range must give 0 like any other index outside the table.
constexpr std::int32_t kMinIndex = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMaxIndex = std::numeric_limits<std::int32_t>::max();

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

// Row 0 and an index outside the table give the same result, no flags, so the two cannot be told
// apart from it.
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
  EXPECT_EQ(kModShift, 0x4u);
  EXPECT_EQ(kModControl, 0x2u);
  EXPECT_EQ(kModAlt, 0x1u);
}

TEST(HotKeyTables, EveryListedKeyHasItsOwnCode) {
  std::set<unsigned> codes;
  // Row 0 is left out, as its code 0 means no key.
  for (std::int32_t index = 1; index <= kLastKeyIndex; ++index) {
    const unsigned code = virtualKeyForIndex(index);
    EXPECT_NE(code, 0u) << index;
    // insert reports false when an earlier row already had the code.
    EXPECT_TRUE(codes.insert(code).second) << "code of row " << index << " repeats";
  }
}

// The dialog's rows and the key table must not slip against each other: the function keys
// have consecutive codes from 0x70, and their items say which they are.
TEST(HotKeyTables, DialogRowsLineUpWithTheKeyCodes) {
  // The lists include row 0, hence the + 1. A wrong size ends the test before an index could run
  // past a list.
  ASSERT_EQ(kKeyItems.size(), static_cast<std::size_t>(kLastKeyIndex + 1));
  ASSERT_EQ(kModifierItems.size(), static_cast<std::size_t>(kLastModifierIndex + 1));
  int functionKeys = 0;
  for (std::int32_t index = 0; index <= kLastKeyIndex; ++index) {
    const unsigned code = virtualKeyForIndex(index);
    if (code >= 0x70 && code <= 0x7B) {
      // Code 0x74 - 0x6F is 5, so that row must read "F5".
      EXPECT_EQ(kKeyItems[static_cast<std::size_t>(index)], "F" + std::to_string(code - 0x6F));
      ++functionKeys;
    }
  }
  // Makes sure that the loop really met F1 to F12.
  EXPECT_EQ(functionKeys, 12);
  EXPECT_EQ(kKeyItems[1], "Esc");
  EXPECT_EQ(virtualKeyForIndex(1), 0x1Bu);
  EXPECT_EQ(kKeyItems[17], "半角/全角");
  EXPECT_EQ(virtualKeyForIndex(17), 0xF4u);
  EXPECT_EQ(kKeyItems[28], "PrtSc");
  EXPECT_EQ(virtualKeyForIndex(28), 0x2Cu);
  EXPECT_EQ(kModifierItems[1], "Shift");
  EXPECT_EQ(modifierFlagsForIndex(1), kModShift);
  EXPECT_EQ(kModifierItems[3], "Alt");
  EXPECT_EQ(modifierFlagsForIndex(3), kModAlt);
}

}  // namespace
}  // namespace hayamiru::core
