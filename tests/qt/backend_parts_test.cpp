// The platform-free parts of the Qt back end: its tables.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <algorithm>
#include <string>
#include <vector>

#include "hayamiru/core/hot_key_tables.h"
#include "hot_key/atom_table.h"
#include "hot_key/gnome_shortcuts.h"
#include "hot_key/instructions.h"
#include "hot_key/key_names.h"
#include "hot_key/portal_shortcuts.h"
#include "qt_regional_settings.h"

namespace hayamiru::tests {
namespace {

using core::kModAlt;
using core::kModControl;
using core::kModShift;

TEST(RegionalSeparators, TakenFromTheShortFormatsOfTheLocale) {
  struct Case {
    const char* date;
    const char* time;
    core::Separators expected;
  };
  const std::vector<Case> cases = {
      {"yyyy/MM/dd", "H:mm", {"/", ":"}},      // ja_JP
      {"dd.MM.yy", "HH:mm", {".", ":"}},       // de_DE
      {"yyyy-MM-dd", "HH.mm", {"-", "."}},     // a dash date and a dotted time (fi_FI)
      {"d. M. yyyy", "H:mm", {".", ":"}},      // blanks around the separator are spacing
      {"yy. M. d.", "a h:mm", {".", ":"}},     // ko_KR: the time starts with the day period
      {"yyyyMMdd", "HHmm", {"", ""}},          // no separator at all emits nothing
      {"d 'de' MMMM", "HH'h'mm", {"/", "h"}},  // quoted words are text; a word is no character
      {"dd/MM/yyyy", "h:mm AP", {"/", ":"}},   // en_GB, en_US time
      {"MMMM", "", {"/", ":"}},                // nothing to read: the usual ones
      {"d MMM yyyy", "HH:mm:ss", {"/", ":"}},  // the C locale: words, no date separator
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qt::separatorsFromFormats(QString::fromUtf8(c.date), QString::fromUtf8(c.time)),
              c.expected)
        << c.date << " / " << c.time;
  }
}

TEST(RegionalSeparators, ReadAgainWhenTheLocaleChanges) {
  std::pair<QString, QString> formats{QStringLiteral("yyyy/MM/dd"), QStringLiteral("H:mm")};
  const qt::QtRegionalSettings settings([&] { return formats; });
  EXPECT_EQ(settings.separators(), (core::Separators{"/", ":"}));

  formats = {QStringLiteral("dd.MM.yyyy"), QStringLiteral("H.mm")};
  EXPECT_EQ(settings.separators(), (core::Separators{"/", ":"}));  // no notice yet
  QEvent notice(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &notice);
  EXPECT_EQ(settings.separators(), (core::Separators{".", "."}));
}

TEST(AtomTable, OneAtomPerNameCountedUntilItsLastReferenceGoes) {
  qt::AtomTable atoms;
  const std::uint16_t first = atoms.add("Hayamiru");
  EXPECT_GE(first, 0xC000);
  EXPECT_EQ(atoms.add("HAYAMIRU"), first);  // names match without regard to case
  const std::uint16_t other = atoms.add("Other");
  EXPECT_NE(other, first);

  atoms.remove(first);
  EXPECT_EQ(atoms.add("Hayamiru"), first);  // one reference was still there
  atoms.remove(first);
  atoms.remove(first);
  atoms.remove(first);  // one too many: ignored
  atoms.add("Third");   // may take the freed value
  EXPECT_NE(atoms.add("Hayamiru"), other);
}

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

TEST(HotKeyInstructions, SixLinesLikeTheWindowsTextWithoutItsAdministratorAdvice) {
  using State = qt::HotKeyStatus::State;
  const std::vector<std::pair<qt::HotKeyMechanism, qt::HotKeyStatus>> situations{
      {qt::HotKeyMechanism::X11, {}},
      {qt::HotKeyMechanism::None, {}},
      {qt::HotKeyMechanism::Portal, {}},
      {qt::HotKeyMechanism::Portal, {State::Working, QStringLiteral("Alt+F5")}},
      {qt::HotKeyMechanism::Portal, {State::OtherTrigger, QStringLiteral("Ctrl+F9")}},
      {qt::HotKeyMechanism::Portal, {State::NoTrigger, {}}},
      {qt::HotKeyMechanism::Portal, {State::Refused, {}}},
      {qt::HotKeyMechanism::Portal,
       {State::Refused, {}, {}, QStringLiteral("App info not found for 'hayamiru'")}},
      {qt::HotKeyMechanism::Portal, {State::Declined, {}}},
      {qt::HotKeyMechanism::Portal, {State::Unavailable, {}}},
      {qt::HotKeyMechanism::GnomeShortcut, {}},
      {qt::HotKeyMechanism::GnomeShortcut, {State::Working, QStringLiteral("Shift+F5")}},
      {qt::HotKeyMechanism::GnomeShortcut,
       {State::Taken, QStringLiteral("Alt+F5"), QStringLiteral("Restore window")}},
      {qt::HotKeyMechanism::GnomeShortcut, {State::Refused, QStringLiteral("Shift+F5")}},
  };
  std::vector<std::string> texts;
  for (const auto& [mechanism, status] : situations) {
    const std::string text = qt::hotKeyInstructionTextFor(mechanism, status);
    const QStringList lines = QString::fromStdString(text).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6) << text;
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_TRUE(lines[3].isEmpty());
    EXPECT_FALSE(lines[0].isEmpty() || lines[2].isEmpty() || lines[4].isEmpty());
    EXPECT_EQ(lines[5], QStringLiteral("お手数ですがよろしくお願いします。"));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("管理者")));
    // Where the desktop gives no working hot key, the user learns what to do instead.
    const bool noHotKey = mechanism == qt::HotKeyMechanism::None ||
                          status.state == State::Refused || status.state == State::Unavailable ||
                          status.state == State::NoTrigger || status.state == State::Declined;
    EXPECT_EQ(text.find("hayamiru --toggle") != std::string::npos, noHotKey) << text;
    if (!status.trigger.isEmpty() && status.state != State::Refused) {
      EXPECT_NE(text.find("「" + status.trigger.toStdString() + "」"), std::string::npos) << text;
    }
    // Where the desktop said why it refused, the user reads its words.
    if (!status.reason.isEmpty()) {
      EXPECT_NE(text.find("(理由: " + status.reason.toStdString() + ")"), std::string::npos)
          << text;
    }
    // Where another action of the desktop holds the keys, the user learns which.
    if (!status.holder.isEmpty()) {
      EXPECT_NE(text.find("「" + status.holder.toStdString() + "」"), std::string::npos) << text;
    }
    texts.push_back(text);
  }
  // Each situation gets its own explanation.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
}

TEST(PortalTriggers, SameKeysWhateverTheSpelling) {
  struct Case {
    const char* asked;
    const char* described;
    bool same;
  };
  const Case cases[] = {
      {"ALT+F5", "Alt+F5", true},
      {"CTRL+Escape", "Ctrl+Esc", true},
      {"SHIFT+CTRL+Next", "Control+Shift+Page Down", true},
      {"CTRL+Next", "Ctrl+Next", true},
      {"Pause", "pause", true},
      {"ALT+F5", "Alt+F6", false},
      {"ALT+F5", "F5", false},
      {"ALT+F5", "Shift+F5", false},
      {"ALT+F5", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qt::sameTrigger(QString::fromUtf8(c.asked), QString::fromUtf8(c.described)), c.same)
        << c.asked << " / " << c.described;
  }
}

// GNOME 48 describes a bound trigger in a sentence of the desktop's language around GTK's
// accelerator; the keys are read out of it.
TEST(PortalTriggers, GnomesSentencesAreReadForTheirKeys) {
  using State = qt::HotKeyStatus::State;
  struct Case {
    const char* asked;
    const char* described;
    State state;
    const char* trigger;
  };
  const Case cases[] = {
      {"SHIFT+F5", "Press <Shift>F5", State::Working, "Shift+F5"},
      {"CTRL+ALT+Next", "<Primary><Alt>Page_Down を押す", State::Working, "Ctrl+Alt+Page_Down"},
      {"F5", "Press F5", State::Working, "F5"},
      {"SHIFT+F5", "Press <Shift>F6", State::OtherTrigger, "Shift+F6"},
      {"ALT+F5", "Press <Shift><Alt>F5", State::OtherTrigger, "Shift+Alt+F5"},
  };
  for (const Case& c : cases) {
    const qt::HotKeyStatus status = qt::judgeShortcut(
        qt::PortalShortcut{
            QStringLiteral("id"),
            {{QStringLiteral("trigger_description"), QString::fromUtf8(c.described)}}},
        QString::fromUtf8(c.asked));
    EXPECT_EQ(status.state, c.state) << c.described;
    EXPECT_EQ(status.trigger.toStdString(), c.trigger) << c.described;
  }
}

TEST(GnomeShortcuts, AcceleratorsNameTheSameKeysWhateverTheSpelling) {
  EXPECT_EQ(
      qt::GnomeShortcuts::accelerator(core::kModShift | core::kModControl, QStringLiteral("F5")),
      QStringLiteral("<Shift><Control>F5"));
  struct Case {
    const char* first;
    const char* second;
    bool same;
  };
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
    EXPECT_EQ(qt::GnomeShortcuts::sameCombination(QString::fromLatin1(c.first),
                                                  QString::fromLatin1(c.second)),
              c.same)
        << c.first << " / " << c.second;
  }
}
}  // namespace
}  // namespace hayamiru::tests
