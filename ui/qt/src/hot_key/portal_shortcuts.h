#pragma once

#include <QDBusArgument>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "global_hot_keys.h"

namespace hayamiru::qt {

// One shortcut as the global-shortcuts portal passes it, a(sa{sv}): its id and properties
// (description, preferred_trigger; trigger_description in the portal's answers).
struct PortalShortcut {
  QString id;
  QVariantMap properties;
};

// Makes PortalShortcut and its list known to QtDBus. Call before the first use.
void registerPortalShortcutTypes();

// The shortcuts in a portal answer's `shortcuts` value (as QtDBus delivers it, or a list).
QList<PortalShortcut> readShortcuts(const QVariant& value);
QList<PortalShortcut> readShortcuts(const QDBusArgument& value);

// Whether two triggers name the same keys, whatever the spelling: "ALT+F5" as asked and
// "Alt+F5" as a desktop describes it; "CTRL"/"Control", "Esc"/"Escape" and the like.
bool sameTrigger(const QString& a, const QString& b);

// What the portal's report of a shortcut means for the hot key asked for with `asked`: not
// reported, reported without keys, on the asked keys, or on other keys.
HotKeyStatus judgeShortcut(const std::optional<PortalShortcut>& reported, const QString& asked);

}  // namespace hayamiru::qt

Q_DECLARE_METATYPE(hayamiru::qt::PortalShortcut)
