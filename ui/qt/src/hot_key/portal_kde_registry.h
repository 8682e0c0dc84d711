#pragma once

#include <QDBusConnection>
#include <QKeyCombination>
#include <QString>

namespace hayamiru::qt {

// One global shortcut as KDE's registry of global shortcuts (KGlobalAccel) keeps it: the
// component (the program's record there) and the action in it, with the names System Settings
// shows for them, and the keys.
struct KdeGlobalShortcut {
  QString component;
  QString componentDisplayName;
  QString action;
  QString description;
  QKeyCombination keys;
};

// Enters the shortcut into KGlobalAccel the way a KDE program registers its own global
// shortcuts: the keys become the action's default, and its keys wherever the user has not
// set others in System Settings before, which stay. The desktop portal's KDE back end reads
// a session's shortcuts from the component named after the program, so the portal then lists
// the shortcut with its keys and needs to ask the user nothing.
//
// The program holds one global shortcut: the component's actions for other keys, left from
// shortcuts the program held before, are removed.
//
// Does nothing where no KGlobalAccel is on `bus` (a desktop other than KDE's); waits a moment
// at most for each answer. Returns whether the registry took the action, with `keys` or others.
bool registerKdeGlobalShortcut(const QDBusConnection& bus, const KdeGlobalShortcut& shortcut);

}  // namespace hayamiru::qt
