// The hot key's keys as each mechanism names them: X11 keysyms, portal triggers, Qt's keys.

#include <gtest/gtest.h>

#include <QKeySequence>
#include <cstdint>
#include <utility>
#include <vector>

#include "hayamiru/core/hot_key_tables.h"
#include "hot_key/key_names.h"
#include "hot_key/portal_shortcuts.h"

namespace hayamiru::tests {
namespace {

using core::kModAlt;
using core::kModControl;
using core::kModShift;

TEST(HotKeyKeys, EveryKeyOfTheTableHasItsKeysymAndOthersNone) {
  // Rows 1 to 28 of the program's key table, in order.
  const std::vector<std::pair<int, std::uint32_t>> keys = {
      {1, 0xFF1B},  {2, 0xFFBE},  {3, 0xFFBF},  {4, 0xFFC0},  {5, 0xFFC1},  {6, 0xFFC2},
      {7, 0xFFC3},  {8, 0xFFC4},  {9, 0xFFC5},  {10, 0xFFC6}, {11, 0xFFC7}, {12, 0xFFC8},
      {13, 0xFFC9}, {14, 0xFF14}, {15, 0xFF13}, {16, 0xFF09}, {17, 0xFF2A}, {18, 0xFF22},
      {19, 0xFF23}, {20, 0xFF27}, {21, 0xFF63}, {22, 0xFFFF}, {23, 0xFF50}, {24, 0xFF57},
      {25, 0xFF55}, {26, 0xFF56}, {27, 0xFF7F}, {28, 0xFF61},
  };
  for (const auto& [row, keysym] : keys) {
    EXPECT_EQ(qt::keysymForKeyIndex(row), keysym) << "row " << row;
    // The toolkit is given the row's virtual-key code and finds the same key through it.
    EXPECT_EQ(qt::keysymForVirtualKey(core::virtualKeyForIndex(row)), keysym) << "row " << row;
  }
  for (const std::int32_t row : {-1, 0, 29}) {
    EXPECT_EQ(qt::keysymForKeyIndex(row), 0u) << "row " << row;
  }
  for (const unsigned code : {0u, 0x41u, 0x20u, 0xF3u, 0x7Cu}) {
    EXPECT_EQ(qt::keysymForVirtualKey(code), 0u) << code;
  }
}

TEST(HotKeyKeys, PortalTriggersSpellTheModifierAndTheKeysymName) {
  struct Case {
    unsigned modifiers;
    unsigned virtualKey;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {0, 0x74, "F5"},
      {kModAlt, 0x74, "ALT+F5"},
      {kModShift, 0x1B, "SHIFT+Escape"},
      {kModControl, 0x22, "CTRL+Next"},
      {0, 0xF4, "Zenkaku_Hankaku"},
      {kModAlt, 0, ""},  // code 0: nothing to bind
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qt::portalTrigger(c.modifiers, c.virtualKey).toStdString(), c.expected);
    EXPECT_EQ(qt::portalTriggerForKeyIndex(c.modifiers, core::keyIndexForVirtualKey(c.virtualKey))
                  .toStdString(),
              c.expected);
  }
  EXPECT_EQ(qt::portalTriggerForKeyIndex(kModControl | kModShift, 28).toStdString(),
            "CTRL+SHIFT+Print");
  EXPECT_EQ(qt::portalTriggerForKeyIndex(kModAlt, 29).toStdString(), "");
}

// KDE keeps the keys in Qt's codes and describes them to the portal in Qt's words; for every
// row the keys entered there must come back as the very trigger the program asked for.
TEST(HotKeyKeys, KdeKeysAreDescribedAsThePortalTriggerOfTheirRow) {
  for (std::int32_t row = 1; row <= core::kLastKeyIndex; ++row) {
    const unsigned virtualKey = core::virtualKeyForIndex(row);
    for (const unsigned modifiers : {0u, kModAlt, kModControl | kModShift}) {
      const QKeyCombination keys = qt::qtKeys(modifiers, virtualKey);
      const QString described = QKeySequence(keys).toString(QKeySequence::NativeText);
      const QString asked = qt::portalTrigger(modifiers, virtualKey);
      EXPECT_EQ(qt::judgeShortcut(
                    qt::PortalShortcut{QStringLiteral("id"),
                                       {{QStringLiteral("trigger_description"), described}}},
                    asked)
                    .state,
                qt::HotKeyStatus::State::Working)
          << "row " << row << ": " << asked.toStdString() << " described "
          << described.toStdString();
    }
  }
  EXPECT_EQ(qt::qtKeys(kModAlt, 0).key(), Qt::Key_unknown);
}

}  // namespace
}  // namespace hayamiru::tests
