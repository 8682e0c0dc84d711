#include "hot_key_log.h"

#include <QtGlobal>

namespace hayamiru::qt {

Q_LOGGING_CATEGORY(hotKeyLogCategory, "hayamiru.hotkey", QtWarningMsg)

const QLoggingCategory& hotKeyLog() {
  // Read at the first line the program may write, whichever part writes it first: the toggle
  // service is made before the hot keys are.
  static const bool asked = [] {
    const bool on = qEnvironmentVariableIntValue("HAYAMIRU_HOTKEY_LOG") != 0;
    if (on) {
      QLoggingCategory::setFilterRules(QStringLiteral("hayamiru.hotkey.debug=true"));
    }
    return on;
  }();
  static_cast<void>(asked);
  return hotKeyLogCategory();
}

}  // namespace hayamiru::qt
