#include "qt_hotkey.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include "qt_hotkey_portal.h"
#include "qt_hotkey_x11.h"

namespace hayamiru::qt {

std::unique_ptr<GlobalHotKeys> createGlobalHotKeys() {
  if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
    if (auto x11 = X11HotKeys::create()) {
      return x11;
    }
  }
  // Wayland gives no program the keys of the others; the portal asks the desktop for them.
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected() && PortalHotKeys::offeredOn(bus)) {
    return std::make_unique<PortalHotKeys>(bus);
  }
  return std::make_unique<NoHotKeys>();
}

}  // namespace hayamiru::qt
