/*
 * Settles in two asynchronous steps whether this copy may use a combination. claim() asks the
 * session bus for a name derived from the combination; if another connection owns it, `done` gets
 * false and the work ends there. Otherwise enterIntoKde() passes the shortcut to KDE's registry
 * code and `done` gets true, whatever that registry answered. `claimed_` and `kdeEntered_`
 * remember what has to be undone: the destructor gives back the bus name, while leaveKde() has to
 * be called separately for the registry.
 */
#include "portal_claim.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <utility>

#include "bus_proxy.h"
#include "hot_key_log.h"
#include "key_names.h"
#include "portal_kde_registry.h"
#include "portal_registration.h"

namespace hayamiru::qt {

namespace {

// The bus itself, on the program's shared connection: a name held there goes with the process.
BusProxy sessionBusItself() {
  return BusProxy(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QDBusConnection::sessionBus());
}

// Lower-cases the trigger and turns what is not an ASCII letter or digit into an underscore:
// "CTRL+ALT+F5" becomes "hayamiru_ctrl_alt_f5".
QString tokenOf(const QString& trigger) {
  QString token = QStringLiteral("hayamiru_") + trigger.toLower();
  for (QChar& c : token) {
    if (!(c.isLetterOrNumber() && c.unicode() < 0x80)) {
      c = u'_';
    }
  }
  return token;
}

// The bus name a running copy of the program owns while it holds a combination.
QString holderName(const QString& token) {
  return QStringLiteral("io.github.hayamiru.Hayamiru.HotKey.") + token;
}

// The holder of KDE's action of a shortcut id ("start-stop-alt+f5").
QString holderOfAction(const QString& action) {
  // tokenOf() lower-cases anyway, so the lower-case id leads to the same bus name that claim()
  // requests. An action without the prefix gives an empty string.
  const QString prefix = QStringLiteral("start-stop-");
  return action.startsWith(prefix) ? holderName(tokenOf(action.mid(prefix.size()))) : QString();
}

}  // namespace

QString portalShortcutId(unsigned modifiers, unsigned virtualKey) {
  return QStringLiteral("start-stop-") + portalTrigger(modifiers, virtualKey).toLower();
}

QString portalSessionToken(unsigned modifiers, unsigned virtualKey) {
  return tokenOf(portalTrigger(modifiers, virtualKey));
}

PortalClaim::PortalClaim(unsigned modifiers, unsigned virtualKey, const QString& description)
    : modifiers_(modifiers),
      virtualKey_(virtualKey),
      description_(description),
      shortcutId_(portalShortcutId(modifiers, virtualKey)) {}

PortalClaim::~PortalClaim() {
  if (claimed_) {
    sessionBusItself().ReleaseName(holderName(portalSessionToken(modifiers_, virtualKey_)));
  }
}

void PortalClaim::claim(const QDBusConnection& bus, const PortalRegistration& registration,
                        std::function<void(bool ours)> done) {
  // With this flag the bus answers at once instead of queueing this copy behind the present owner.
  constexpr uint kDoNotQueue = 4;
  auto* watcher = new QDBusPendingCallWatcher(
      sessionBusItself().RequestName(holderName(portalSessionToken(modifiers_, virtualKey_)),
                                     kDoNotQueue),
      this);
  // `registration` is captured by reference and must outlive the reply; `bus` is copied. With
  // `this` as context, the callback is dropped if the claim is destroyed first.
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, bus, &registration, done = std::move(done)](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<uint> reply = *finished;
            constexpr uint kExists = 3;
            if (!reply.isError() && reply.value() == kExists) {
              qCDebug(hotKeyLog, "portal: %s is held by another running copy, not taken",
                      qUtf8Printable(shortcutId_));
              done(false);
              return;
            }
            // A bus that gives no names leaves the combination to whoever asks.
            claimed_ = !reply.isError();
            enterIntoKde(bus, registration, done);
          });
}

void PortalClaim::enterIntoKde(const QDBusConnection& bus, const PortalRegistration& registration,
                               std::function<void(bool ours)> done) {
  const std::optional<QString> appId = registration.takenId();
  const QString token = portalSessionToken(modifiers_, virtualKey_);
  // Three cases for Alt+F5: no id at all gives "hayamiru_alt_f5", an empty id gives
  // "token_hayamiru_alt_f5", and any other id is used as it is.
  kdeComponent_ = !appId ? token : appId->isEmpty() ? QStringLiteral("token_") + token : *appId;
  KdeGlobalShortcut shortcut{
      kdeComponent_, QGuiApplication::applicationDisplayName(), shortcutId_,
      description_,  qtKeys(modifiers_, virtualKey_),           holderOfAction};
  shortcut.enter = appId.has_value();
  registerKdeGlobalShortcut(bus, shortcut, this, [this, done = std::move(done)](bool taken) {
    kdeEntered_ = taken;
    done(true);
  });
}

void PortalClaim::leaveKde(const QDBusConnection& bus) {
  // Clearing the flag makes a second call do nothing.
  if (kdeEntered_) {
    unregisterKdeGlobalShortcut(bus, kdeComponent_, shortcutId_);
    kdeEntered_ = false;
  }
}

}  // namespace hayamiru::qt
