/*
 * Chooses once, at creation, how hot keys are taken for the whole desktop: X11 grabs first, then
 * the desktop portal, then an implementation for neither, so the caller gets an object on every
 * path.
 */
#include "qt_hotkey.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include "qt_hotkey_log.h"
#include "qt_hotkey_portal.h"
#include "qt_hotkey_x11.h"

namespace hayamiru::qt {

std::unique_ptr<GlobalHotKeys> createGlobalHotKeys() {
  enableHotKeyLogFromEnvironment();
  qCDebug(hotKeyLog, "platform %s", qUtf8Printable(QGuiApplication::platformName()));
  if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
    // A null result is not final: control falls through to the portal check below.
    if (auto x11 = X11HotKeys::create()) {
      qCDebug(hotKeyLog, "mechanism: X11 key grabs");
      return x11;
    }
  }
  // Wayland gives no program the keys of the others; the portal asks the desktop for them.
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected() && PortalHotKeys::offeredOn(bus)) {
    qCDebug(hotKeyLog, "mechanism: the desktop portal's global shortcuts");
    return std::make_unique<PortalHotKeys>(bus);
  }
  qCDebug(hotKeyLog, "mechanism: none; bind `hayamiru --toggle` in the desktop's settings");
  return std::make_unique<NoHotKeys>();
}

}  // namespace hayamiru::qt
