/*
 * Gives the program's portal calls a session bus connection and registers the application id on
 * it. The constructor opens the connection, checks the desktop entry and sends the first question;
 * the rest runs from the event loop, as each reply is either taken, asked again shortly, or
 * reported as a refusal with slower retries behind it. The first outcome is told through
 * answeredNow, a later acceptance through registeredAnew, after which bus_ may be a different
 * connection.
 */
#include "portal_registration.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>

#include "hot_key_log.h"
#include "portal_desktop_entry.h"
#include "portal_registry_proxy.h"
#include "portal_request.h"

namespace hayamiru::qt {

PortalRegistration::PortalRegistration() {
  appId_ = QGuiApplication::desktopFileName();
  bus_ = openConnection();
  if (appId_.isEmpty()) {
    // Set directly rather than through finish(): nobody can be connected to answeredNow while the
    // constructor runs.
    answered_ = true;
    return;
  }
  const DesktopEntryCheck entry =
      ensureDesktopEntry(appId_, QCoreApplication::applicationFilePath());
  switch (entry.outcome) {
    case DesktopEntryCheck::Outcome::Installed:
    case DesktopEntryCheck::Outcome::Current:
      qCDebug(hotKeyLog, "portal: desktop entry %s", qUtf8Printable(entry.path));
      break;
    case DesktopEntryCheck::Outcome::Written:
      qCDebug(hotKeyLog, "portal: wrote the desktop entry %s", qUtf8Printable(entry.path));
      // The portal learns of a new entry from its watch on the folder, which can take a
      // few seconds where the folder itself is new.
      retriesLeft_ = 5;
      break;
    case DesktopEntryCheck::Outcome::Failed:
      qCDebug(hotKeyLog, "portal: no desktop entry, and none written to %s: %s",
              qUtf8Printable(entry.path), qUtf8Printable(entry.error));
      break;
  }
  ask(bus_);
}

PortalRegistration::~PortalRegistration() {
  for (const QString& name : connections_) {
    QDBusConnection::disconnectFromBus(name);
  }
}

QDBusConnection PortalRegistration::openConnection() {
  static int serial = 0;
  // The serial keeps names distinct across instances; connectToBus given a name in use would hand
  // back that existing connection.
  const QString name = QStringLiteral("hayamiru-portal-%1").arg(++serial);
  connections_ << name;
  return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

void PortalRegistration::ask(const QDBusConnection& bus) {
  PortalRegistryProxy registry(kPortalService, kPortalPath, bus);
  auto* watcher = new QDBusPendingCallWatcher(registry.Register(appId_, {}), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, bus](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<> reply = *finished;
            answer(bus, reply.isError() ? std::optional<QDBusError>(reply.error()) : std::nullopt);
          });
}

void PortalRegistration::answer(const QDBusConnection& bus,
                                const std::optional<QDBusError>& error) {
  if (!error) {
    qCDebug(hotKeyLog, "portal: registered as %s", qUtf8Printable(appId_));
    take(bus, appId_);
    return;
  }
  const QString message = error->message();
  if (error->type() == QDBusError::UnknownInterface || error->type() == QDBusError::UnknownMethod ||
      error->type() == QDBusError::UnknownObject) {
    // Portals before 1.19 name a program outside a sandbox themselves.
    qCDebug(hotKeyLog, "portal: no application registry (%s)", qUtf8Printable(message));
    finish({});
  } else if (message.contains(QStringLiteral("already associated"))) {
    // The portal knew the program before it asked: started from the desktop's menu, the
    // desktop has told it the id of the entry it started.
    qCDebug(hotKeyLog, "portal: %s; the id is known to the portal already",
            qUtf8Printable(message));
    take(bus, appId_);
  } else if (retriesLeft_ > 0 && message.contains(QStringLiteral("not found"))) {
    // After a newly written entry, five retries 800 ms apart allow the portal about four seconds
    // before the refusal is reported.
    --retriesLeft_;
    constexpr int kRetryMs = 800;
    qCDebug(hotKeyLog, "portal: %s; asking again", qUtf8Printable(message));
    QTimer::singleShot(kRetryMs, this, [this, bus] { ask(bus); });
  } else {
    qCDebug(hotKeyLog, "portal: registration refused: %s", qUtf8Printable(message));
    const bool mayPass = message.contains(QStringLiteral("not found"));
    if (mayPass) {
      askLater(bus);
    }
    // Only the first outcome is reported here. A late retry that fails again leaves bus_, takenId_
    // and refusal_ as they are.
    if (!answered_) {
      takenId_ = QString();
      finish(message);
    }
  }
}

void PortalRegistration::askLater(const QDBusConnection& unused) {
  constexpr int kFirstMs = 2000;
  constexpr int kLongestMs = 60000;
  // Successive waits are 2, 4, 8, 16 and 32 seconds, then 60 each time.
  laterMs_ = laterMs_ == 0 ? kFirstMs : std::min(2 * laterMs_, kLongestMs);
  QTimer::singleShot(laterMs_, this, [this, unused] {
    const QDBusConnection fresh =
        unused.name() != bus_.name() || !used_ ? unused : openConnection();
    qCDebug(hotKeyLog, "portal: asking the registry again");
    ask(fresh);
  });
}

void PortalRegistration::take(const QDBusConnection& bus, const QString& id) {
  takenId_ = id;
  if (!answered_) {
    bus_ = bus;
    finish({});
    return;
  }
  refusal_.clear();
  if (bus.name() != bus_.name()) {
    const QString old = bus_.name();
    // Both members change before the signal, because directly connected slots run inside emit and
    // may already turn to the new connection.
    bus_ = bus;
    used_ = false;
    emit registeredAnew();
    // Sessions that were on the old connection have been closed there by now.
    QTimer::singleShot(1000, this, [this, old] {
      // Should this object go first, the timer goes with it, and the destructor drops the old
      // connection, still listed until here.
      connections_.removeAll(old);
      QDBusConnection::disconnectFromBus(old);
    });
  } else {
    emit registeredAnew();
  }
}

void PortalRegistration::finish(const QString& refusal) {
  refusal_ = refusal;
  // Set before the signal, so that slots it runs find the outcome in place.
  answered_ = true;
  emit answeredNow();
}

}  // namespace hayamiru::qt
