#include "qt_regional_settings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <optional>
#include <utility>

#include "qt_text.h"

namespace hayamiru::qt {

namespace {

// The literal text between the first field of `format` and the next one, quotes removed (''
// stands for one quote, as in Qt's patterns); nothing when there is no second field. Only
// the letters in `fields` count: the day period of "a h:mm" is not where the separator is.
std::optional<QString> textAfterFirstField(const QString& format, QStringView fields) {
  const auto isField = [&](QChar c) { return fields.contains(c); };
  qsizetype i = 0;
  bool quoted = false;
  for (; i < format.size() && (quoted || !isField(format[i])); ++i) {
    if (format[i] == u'\'') {
      quoted = !quoted;
    }
  }
  const QChar field = i < format.size() ? format[i] : QChar();
  while (i < format.size() && format[i] == field) {
    ++i;
  }
  QString literal;
  quoted = false;
  for (; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c == u'\'') {
      if (i + 1 < format.size() && format[i + 1] == u'\'') {
        literal += c;
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (!quoted && isField(c)) {
      return literal;
    } else {
      literal += c;
    }
  }
  return std::nullopt;
}

std::string separatorIn(const QString& format, QStringView fields, std::string_view fallback) {
  const std::optional<QString> literal = textAfterFirstField(format, fields);
  if (!literal) {
    return std::string(fallback);
  }
  // "d. M. yyyy" separates with ". ": the blank is spacing, the full stop is the separator.
  // Blanks alone ("d MMM yyyy", the C locale's) separate words, not the numbers of a date.
  const QString trimmed = literal->trimmed();
  if (trimmed.isEmpty() && !literal->isEmpty()) {
    return std::string(fallback);
  }
  return core::separatorFromSetting(toUtf8(trimmed), fallback);
}

std::pair<QString, QString> systemFormats() {
  const QLocale locale = QLocale::system();
  return {locale.dateFormat(QLocale::ShortFormat), locale.timeFormat(QLocale::ShortFormat)};
}

}  // namespace

core::Separators separatorsFromFormats(const QString& shortDateFormat,
                                       const QString& shortTimeFormat) {
  return {separatorIn(shortDateFormat, u"dMy", "/"), separatorIn(shortTimeFormat, u"hHms", ":")};
}

QtRegionalSettings::QtRegionalSettings() : QtRegionalSettings(systemFormats) {}

QtRegionalSettings::QtRegionalSettings(FormatSource readFormats)
    : readFormats_(std::move(readFormats)) {
  reread();
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->installEventFilter(this);
  }
}

QtRegionalSettings::~QtRegionalSettings() {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->removeEventFilter(this);
  }
}

bool QtRegionalSettings::eventFilter(QObject* watched, QEvent* event) {
  (void)watched;
  // Which object Qt tells first differs between platforms; reading twice costs nothing.
  if (event->type() == QEvent::LocaleChange) {
    reread();
  }
  return false;
}

void QtRegionalSettings::reread() {
  const auto [date, time] = readFormats_();
  separators_ = separatorsFromFormats(date, time);
}

}  // namespace hayamiru::qt
