#include "hot_key_log.h"

#include <QtGlobal>

namespace hayamiru::qt {

Q_LOGGING_CATEGORY(hotKeyLogCategory, "hayamiru.hotkey", QtWarningMsg)

const QLoggingCategory& hotKeyLog() {
  return hotKeyLogCategory();
}

void enableHotKeyLogFromEnvironment() {
  if (qEnvironmentVariableIntValue("HAYAMIRU_HOTKEY_LOG") != 0) {
    QLoggingCategory::setFilterRules(QStringLiteral("hayamiru.hotkey.debug=true"));
  }
}

}  // namespace hayamiru::qt
