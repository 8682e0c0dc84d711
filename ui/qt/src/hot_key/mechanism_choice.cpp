#include "global_hot_keys.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>

#include "gnome_hot_keys.h"
#include "hot_key_log.h"
#include "portal_hot_keys.h"
#include "x11_hot_keys.h"

namespace hayamiru::qt {

namespace {

// A Wayland session, whichever platform Qt runs on in it: under XWayland an X11 grab would
// fire only while an X11 window has the focus.
bool waylandSession() {
  return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         qEnvironmentVariable("XDG_SESSION_TYPE") == QStringLiteral("wayland");
}

// What GNOME's custom shortcut runs: this very program, wherever it was started from, asked
// to toggle the running one. Quoted for the shell-like splitting GNOME applies to it.
QString toggleCommand() {
  QString path = QCoreApplication::applicationFilePath();
  path.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
  return QStringLiteral("\"%1\" --toggle").arg(path);
}

}  // namespace

std::unique_ptr<GlobalHotKeys> createGlobalHotKeys(const std::function<bool()>& firstCopy) {
  qCDebug(hotKeyLog, "platform %s", qUtf8Printable(QGuiApplication::platformName()));
  if (!waylandSession() && QGuiApplication::platformName() == QStringLiteral("xcb")) {
    if (auto x11 = X11HotKeys::create()) {
      qCDebug(hotKeyLog, "mechanism: X11 key grabs");
      return x11;
    }
  }
  // Wayland gives no program the keys of the others; the portal asks the desktop for them.
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected() && PortalHotKeys::offeredOn(bus)) {
    qCDebug(hotKeyLog, "mechanism: the desktop portal's global shortcuts");
    return std::make_unique<PortalHotKeys>();
  }
  if (bus.isConnected() && GnomeShortcutHotKeys::offered()) {
    qCDebug(hotKeyLog, "mechanism: a GNOME custom shortcut running --toggle");
    return std::make_unique<GnomeShortcutHotKeys>(toggleCommand(), firstCopy());
  }
  qCDebug(hotKeyLog, "mechanism: none; bind `hayamiru --toggle` in the desktop's settings");
  return std::make_unique<NoHotKeys>();
}

}  // namespace hayamiru::qt
