/*
 * Asks the copy of the program that owns a session-bus name to toggle, waits for its reply, and
 * turns the outcome into an exit code, with a message on stderr for each failure.
 */
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusPendingReply>
#include <cstdio>

#include "hayamiru/qt/remote_toggle.h"
#include "toggle_proxy.h"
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
  HayamiruToggleProxy program(QString::fromStdString(busName),
                              QString::fromLatin1(ToggleService::kObjectPath), bus);
  // The running program answers from its event loop; a modal window there does not stop it.
  constexpr int kPatienceMs = 5000;
  program.setTimeout(kPatienceMs);
  // Without a known start time the plain call is sent, so the receiver gets no time by which to
  // tell a held key's repeats from new presses.
  QDBusPendingReply<> answer = started ? program.ToggleStartedAt(*started) : program.Toggle();
  answer.waitForFinished();
  if (answer.isValid()) {
    // Zero means the call was answered, not that anything toggled: the receiver's handler drops
    // requests while its main loop is not running.
    return 0;
  }
  const QDBusError failure = answer.error();
  const QString error = failure.name();
  // Both names mean that nobody owns the bus name; other failures, a timeout among them, fall to
  // the general message.
  if (error == QDBusError::errorString(QDBusError::ServiceUnknown) ||
      error == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner")) {
    std::fputs("hayamiru: 起動中の Hayamiru が見つかりません。\n", stderr);
  } else {
    std::fprintf(stderr, "hayamiru: 起動中の Hayamiru に伝えられませんでした: %s\n",
                 qUtf8Printable(failure.message()));
  }
  return 1;
}

}  // namespace hayamiru::qt
