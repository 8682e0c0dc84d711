#pragma once

#include <QDBusConnection>
#include <QKeyCombination>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <functional>

namespace hayamiru::qt {

namespace kde {

// A key sequence as KGlobalAccel passes it, (ai): four combinations in Qt's key codes, the
// unused ones 0.
struct KeySequence {
  QList<int> combinations;
};

}  // namespace kde

// One global shortcut as KDE's registry of global shortcuts (KGlobalAccel) keeps it: the
// component (the program's record there) and the action in it, with the names System Settings
// shows for them, and the keys.
struct KdeGlobalShortcut {
  QString component;
  QString componentDisplayName;
  QString action;
  QString description;
  QKeyCombination keys;
  // The bus name that a running copy of the program owns while it holds the action `action`
  // (empty where none can): the component's other actions are removed only where no copy
  // that runs holds them.
  std::function<QString(const QString& action)> holderName;
  // Whether the shortcut is entered; without, only what no running copy holds is removed.
  bool enter = true;
};

// Enters the shortcut into KGlobalAccel the way a KDE program registers its own global
// shortcuts: the keys become the action's default, and its keys wherever the user has not
// set others in System Settings before, which stay. The desktop portal's KDE back end reads
// a session's shortcuts from the component named after the program, so the portal then lists
// the shortcut with its keys and needs to ask the user nothing.
//
// The program holds one global shortcut: the component's actions for other keys, left from
// shortcuts the program held before or by a copy that no longer runs, are removed; those a
// running copy holds stay.
//
// Nothing waits for the registry: every question is asked without blocking, and `done` runs
// from the event loop once the registry has answered the last of them (or has not answered
// in time), with whether it took the action, with `keys` or others (without `enter`: whether
// the registry is there). It runs with false at once where no KGlobalAccel is on `bus` (a
// desktop other than KDE's). Nothing runs once `context` is gone.
void registerKdeGlobalShortcut(const QDBusConnection& bus, const KdeGlobalShortcut& shortcut,
                               QObject* context, std::function<void(bool taken)> done);

// Removes the action from KGlobalAccel, keys and all, as the program ends: nothing of it stays
// bound in KDE's registry. Waits a moment at most for the answer.
void unregisterKdeGlobalShortcut(const QDBusConnection& bus, const QString& component,
                                 const QString& action);

}  // namespace hayamiru::qt

Q_DECLARE_METATYPE(hayamiru::qt::kde::KeySequence)
