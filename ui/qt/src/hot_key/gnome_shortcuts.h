#pragma once

#include <QString>
#include <optional>

namespace hayamiru::qt {

// GNOME's keyboard shortcuts as its settings hold them (GSettings): the custom shortcuts that
// GNOME's settings daemon runs as commands, and the bindings of GNOME's own actions. The
// program keeps at most one custom shortcut of its own, at a path of its own, and touches
// nothing else of the user's: adding and removing it changes only its own entry and its own
// path in the list of custom shortcuts.
class GnomeShortcuts {
 public:
  // Whether this machine has GNOME's custom shortcuts (the settings daemon's schema).
  static bool available();

  // The accelerator GNOME's settings spell for the combination: "<Control><Alt>F5".
  // `modifiers` are core::kModShift, kModControl, kModAlt; `keyName` a keysym name.
  static QString accelerator(unsigned modifiers, const QString& keyName);

  // Whether two accelerators name the same combination: the modifiers in any order and
  // spelling (<Ctrl>, <Control>, <Primary>; <Alt>, <Mod1>), the key's name without regard to
  // case.
  static bool sameCombination(const QString& first, const QString& second);

  // The action that holds `accelerator` among GNOME's own shortcuts and the user's other
  // custom shortcuts, by the name GNOME's settings give it; none where it is free.
  static std::optional<QString> holderOf(const QString& accelerator);

  // Writes the program's own custom shortcut, `binding` running `command`, and lists it.
  // False where GNOME's settings could not be written. The list is read again right before it
  // is written, and written only when the program's path is not in it yet: dconf has no
  // compare-and-swap, and a shortcut the user adds meanwhile must not be lost.
  static bool setOwn(const QString& name, const QString& command, const QString& binding);

  // Takes the program's own custom shortcut away again, if there is one; false where there was
  // none, and then nothing is written.
  static bool removeOwn();

  // How long after one run of a held shortcut's command the next may come from the key's
  // repeat (GNOME runs a custom shortcut at every repeat of the key); 0 where keys do not
  // repeat.
  static int repeatWindowMilliseconds();
};

}  // namespace hayamiru::qt
