// GNOME's accelerators, as the program writes them and compares the desktop's with its own.

#include <gtest/gtest.h>

#include "hayamiru/core/hot_key_tables.h"
#include "hot_key/gnome_shortcuts.h"

namespace hayamiru::tests {
namespace {

// Checks one accelerator spelled from modifier bits, then runs a table of spelling pairs through
// the comparison, where aliases, modifier order and letter case must not matter.
TEST(GnomeShortcuts, AcceleratorsNameTheSameKeysWhateverTheSpelling) {
  // The bit mask carries no order, so the exact string pins Shift ahead of Control.
  EXPECT_EQ(
      qt::GnomeShortcuts::accelerator(core::kModShift | core::kModControl, QStringLiteral("F5")),
      QStringLiteral("<Shift><Control>F5"));
  struct Case {
    const char* first;
    const char* second;
    bool same;
  };
  // Equal text is not enough: "disabled" and the empty string name no keys, so neither matches
  // even itself.
  const Case cases[] = {
      {"<Alt>F5", "<Alt>F5", true},
      {"<Primary><Alt>F5", "<Control><Alt>F5", true},
      {"<Ctrl><Shift>Escape", "<Shift><Control>escape", true},
      {"<Mod1>F6", "<Alt>F6", true},
      {"<Alt>F5", "<Alt>F6", false},
      {"<Alt>F5", "F5", false},
      {"<Super><Alt>F5", "<Alt>F5", false},
      {"<Shift><Alt>F6", "<Alt>F6", false},
      {"disabled", "disabled", false},
      {"", "", false},
      {"<Alt", "<Alt>F5", false},
  };
  for (const Case& c : cases) {
    // EXPECT_EQ lets the remaining pairs run after a mismatch, so the message names the pair.
    EXPECT_EQ(qt::GnomeShortcuts::sameCombination(QString::fromLatin1(c.first),
                                                  QString::fromLatin1(c.second)),
              c.same)
        << c.first << " / " << c.second;
  }
}

}  // namespace
}  // namespace hayamiru::tests
