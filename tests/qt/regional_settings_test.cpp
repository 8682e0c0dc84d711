// The user's date and time separators, read from the locale's short formats.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <vector>

#include "qt_regional_settings.h"

namespace hayamiru::tests {
namespace {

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

}  // namespace
}  // namespace hayamiru::tests
