// The platform-free parts of the Qt back end: tables and the glass button's face.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <string>
#include <vector>

#include "hayamiru/core/hotkey_tables.h"
#include "qt_atom_table.h"
#include "qt_glass_painter.h"
#include "qt_hotkey_instructions.h"
#include "qt_hotkey_keys.h"
#include "qt_portal_shortcuts.h"
#include "qt_regional_settings.h"

namespace hayamiru::testing {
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
      {qt::HotKeyMechanism::Portal, {State::Unavailable, {}}},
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
                          status.state == State::NoTrigger;
    EXPECT_EQ(text.find("hayamiru --toggle") != std::string::npos, noHotKey) << text;
    if (!status.trigger.isEmpty()) {
      EXPECT_NE(text.find("「" + status.trigger.toStdString() + "」"), std::string::npos) << text;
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

// The glass face on a 50 x 44 image over the window colour of a Windows form.
class GlassFace : public ::testing::Test {
 protected:
  QImage paint(bool pressed) {
    QImage image(50, 44, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    qt::paintGlassFace(painter, QRectF(0, 0, 50, 44), look, pressed);
    return image;
  }

  const QColor background{240, 240, 240};
  const qt::GlassLook look{background,
                           QColor(Qt::white),
                           QColor(Qt::black),
                           QColor(Qt::white),
                           QColor(Qt::white),
                           QColor(141, 189, 255),
                           4};
};

TEST_F(GlassFace, BordersBodyAndShineInTheirPlaces) {
  const QImage face = paint(false);
  EXPECT_EQ(face.pixelColor(0, 0), background);          // the rounded corner lets it through
  EXPECT_EQ(face.pixelColor(25, 0), QColor(Qt::white));  // outer border along the top
  EXPECT_EQ(face.pixelColor(25, 1), QColor(Qt::black));  // inner border one pixel inside
  EXPECT_EQ(face.pixelColor(0, 22), QColor(Qt::white));
  EXPECT_EQ(face.pixelColor(1, 22), QColor(Qt::black));
  EXPECT_EQ(face.pixelColor(25, 43), QColor(Qt::white));
  // Below the middle: white over the window colour at half strength.
  const QColor body = face.pixelColor(25, 35);
  EXPECT_NEAR(body.red(), 248, 1);
  EXPECT_NEAR(body.blue(), 248, 1);
  // The shine brightens the top and fades out towards the middle.
  EXPECT_GT(face.pixelColor(25, 3).lightness(), face.pixelColor(25, 15).lightness());
  EXPECT_GT(face.pixelColor(25, 15).lightness(), body.lightness() - 1);
}

TEST_F(GlassFace, PressedGlowRisesBlueFromTheMiddleOfTheLowerEdge) {
  const QImage released = paint(false);
  const QImage pressed = paint(true);
  const QColor bottomCentre = pressed.pixelColor(25, 41);
  EXPECT_GT(bottomCentre.blue() - bottomCentre.red(), 60);  // strongly light blue
  EXPECT_EQ(released.pixelColor(25, 41), released.pixelColor(25, 35));
  // Weaker towards the sides and the top.
  const QColor side = pressed.pixelColor(4, 41);
  const QColor high = pressed.pixelColor(25, 10);
  EXPECT_LT(side.blue() - side.red(), bottomCentre.blue() - bottomCentre.red());
  EXPECT_LT(high.blue() - high.red(), bottomCentre.blue() - bottomCentre.red());
  // The borders stay as they are.
  EXPECT_EQ(pressed.pixelColor(25, 43), QColor(Qt::white));
  EXPECT_EQ(pressed.pixelColor(25, 42), QColor(Qt::black));
}

}  // namespace
}  // namespace hayamiru::testing
