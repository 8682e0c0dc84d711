#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <cstdio>

#include "hayamiru/qt/remote_toggle.h"
#include "toggle_service.h"

#include "hayamiru/posix/startup_timeline.h"

namespace hayamiru::qt {

int toggleRunningProgram(const std::string& busName) {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    std::fputs("hayamiru: セッションバスに接続できないため、起動中の Hayamiru に伝えられません。\n",
               stderr);
    return 1;
  }
  const std::optional<std::int64_t> started = posix::processStartNanoseconds();
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromStdString(busName), QString::fromLatin1(ToggleService::kObjectPath),
      QString::fromLatin1(ToggleService::kInterface),
      started ? QStringLiteral("ToggleStartedAt") : QStringLiteral("Toggle"));
  if (started) {
    call << qlonglong{*started};
  }
  // The running program answers from its event loop; a modal window there does not stop it.
  constexpr int kPatienceMs = 5000;
  const QDBusMessage answer = bus.call(call, QDBus::Block, kPatienceMs);
  if (answer.type() == QDBusMessage::ReplyMessage) {
    return 0;
  }
  const QString error = answer.errorName();
  if (error == QDBusError::errorString(QDBusError::ServiceUnknown) ||
      error == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner")) {
    std::fputs("hayamiru: 起動中の Hayamiru が見つかりません。\n", stderr);
  } else {
    std::fprintf(stderr, "hayamiru: 起動中の Hayamiru に伝えられませんでした: %s\n",
                 qUtf8Printable(answer.errorMessage()));
  }
  return 1;
}

}  // namespace hayamiru::qt
