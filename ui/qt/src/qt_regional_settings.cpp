#include "qt_regional_settings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <utility>

#include "qt_text.h"

namespace hayamiru::qt {

namespace {

bool isFieldLetter(QChar c) { return c.isLetter() && c.unicode() < 0x80; }

// The literal text between the first field of `format` and the next field, quotes removed
// ('' stands for one quote, as in Qt's patterns); nothing when the format has no second field.
QString textAfterFirstField(const QString& format) {
  qsizetype i = 0;
  while (i < format.size() && !isFieldLetter(format[i])) {
    ++i;
  }
  const QChar field = i < format.size() ? format[i] : QChar();
  while (i < format.size() && format[i] == field) {
    ++i;
  }
  QString literal;
  bool quoted = false;
  for (; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c == u'\'') {
      if (i + 1 < format.size() && format[i + 1] == u'\'') {
        literal += c;
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (!quoted && isFieldLetter(c)) {
      return literal;
    } else {
      literal += c;
    }
  }
  return {};
}

std::string separatorIn(const QString& format, std::string_view fallback) {
  const QString literal = textAfterFirstField(format);
  // "d. M. yyyy" separates with ". ": the blank is spacing, the full stop is the separator.
  const QString trimmed = literal.trimmed();
  return core::separatorFromSetting(toUtf8(trimmed.isEmpty() ? literal : trimmed), fallback);
}

std::pair<QString, QString> systemFormats() {
  const QLocale locale = QLocale::system();
  return {locale.dateFormat(QLocale::ShortFormat), locale.timeFormat(QLocale::ShortFormat)};
}

}  // namespace

core::Separators separatorsFromFormats(const QString& shortDateFormat,
                                       const QString& shortTimeFormat) {
  return {separatorIn(shortDateFormat, "/"), separatorIn(shortTimeFormat, ":")};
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
