// What the portal says of a session once made: the presses and releases of its shortcut, and
// the keys the desktop's settings give it later.
#include "portal_session.h"

#include "hot_key_log.h"
#include "portal_global_shortcuts_proxy.h"

namespace hayamiru::qt {

void PortalSession::listen(bool on) {
  if (portal_ != nullptr) {
    // Perhaps from inside one of its signals: it goes once that has returned.
    portal_->disconnect(this);
    portal_->deleteLater();
    portal_ = nullptr;
  }
  if (on) {
    portal_ = new PortalGlobalShortcutsProxy(kPortalService, kPortalPath, bus_, this);
    connect(portal_, &PortalGlobalShortcutsProxy::Activated, this, &PortalSession::activated);
    connect(portal_, &PortalGlobalShortcutsProxy::Deactivated, this, &PortalSession::deactivated);
    connect(portal_, &PortalGlobalShortcutsProxy::ShortcutsChanged, this,
            &PortalSession::shortcutsChanged);
  }
}

void PortalSession::activated(const QDBusObjectPath& session, const QString& id, qulonglong,
                              const QVariantMap&) {
  if (session.path() != sessionPath_ || id != shortcutId_) {
    return;
  }
  // The desktop may repeat Activated while the keys are held; one press toggles once. Only
  // a Deactivated tells that the keys were let go, and some desktops never send one, so a
  // hold also ends when no repeat has come for a while.
  const std::int64_t now = clock_.nowMilliseconds();
  const bool repeat = held_ && now - lastActivated_ < repeatWindowMs_;
  held_ = true;
  lastActivated_ = now;
  if (repeat) {
    qCDebug(hotKeyLog, "portal: %s activated again while held, ignored",
            qUtf8Printable(shortcutId_));
    return;
  }
  qCDebug(hotKeyLog, "portal: %s activated", qUtf8Printable(shortcutId_));
  if (pressed_) {
    const std::function<void()> pressed = pressed_;
    pressed();
  }
}

void PortalSession::deactivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                const QVariantMap&) {
  if (session.path() == sessionPath_ && id == shortcutId_) {
    qCDebug(hotKeyLog, "portal: %s released", qUtf8Printable(shortcutId_));
    held_ = false;
  }
}

void PortalSession::shortcutsChanged(const QDBusObjectPath& session,
                                     const QList<PortalShortcut>& shortcuts) {
  if (session.path() != sessionPath_) {
    return;
  }
  qCDebug(hotKeyLog, "portal: the desktop changed the shortcuts of the session");
  judge(findShortcut(shortcuts));
}

}  // namespace hayamiru::qt
