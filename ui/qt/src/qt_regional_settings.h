#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "hayamiru/core/regional_settings.h"

namespace hayamiru::qt {

// The date and time separators of locale formats in Qt's pattern language ("yyyy/MM/dd",
// "H:mm"): the characters between the first field and the next one, blanks around them
// dropped. A format without such characters gives an empty separator; one whose separator is
// longer than one character gives the usual "/" or ":".
core::Separators separatorsFromFormats(const QString& shortDateFormat,
                                       const QString& shortTimeFormat);

// The separators of the user's locale, read at start and again when Qt announces a change of
// the locale (QEvent::LocaleChange to any object of the program).
class QtRegionalSettings final : public core::RegionalSettings, private QObject {
 public:
  // `readFormats` gives the short date and time formats of the locale as it is now.
  using FormatSource = std::function<std::pair<QString, QString>()>;
  QtRegionalSettings();
  explicit QtRegionalSettings(FormatSource readFormats);
  ~QtRegionalSettings() override;

  core::Separators separators() const override { return separators_; }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reread();

  FormatSource readFormats_;
  core::Separators separators_;
};

}  // namespace hayamiru::qt
