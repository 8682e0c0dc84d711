#include "hot_key_log.h"

#include <QtGlobal>

namespace hayamiru::qt {

Q_LOGGING_CATEGORY(hotKeyLogCategory, "hayamiru.hotkey", QtWarningMsg)

const QLoggingCategory& hotKeyLog() {
  // Switched on at the first line, whichever part of the program writes it: the toggle
  // command's service, made before the hot keys, writes before any of them.
  static const bool switched = [] {
    if (qEnvironmentVariableIntValue("HAYAMIRU_HOTKEY_LOG") != 0) {
      // The category first, so that the rule reaches it.
      static_cast<void>(hotKeyLogCategory());
      QLoggingCategory::setFilterRules(QStringLiteral("hayamiru.hotkey.debug=true"));
    }
    return true;
  }();
  static_cast<void>(switched);
  return hotKeyLogCategory();
}

}  // namespace hayamiru::qt
