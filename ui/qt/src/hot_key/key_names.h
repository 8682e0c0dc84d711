#pragma once

#include <QKeyCombination>
#include <QString>
#include <cstdint>

namespace hayamiru::qt {

// The X keysym of a row of the program's key table; 0 (NoSymbol) for row 0 (no hot key) and
// for an index outside the table.
std::uint32_t keysymForKeyIndex(std::int32_t keyIndex);

// The keysym of the row whose virtual-key code the toolkit was given; 0 for a code of no row.
std::uint32_t keysymForVirtualKey(unsigned virtualKey);

// The keysym's name of the row whose virtual-key code the toolkit was given ("F5", "Escape");
// empty for a code of no row.
QString keysymNameForVirtualKey(unsigned virtualKey);

// The combination as the XDG shortcut triggers spell it ("ALT+F5", "SHIFT+Escape", "Pause"):
// modifiers in capitals, the key by its keysym name. Empty for row 0 and for an index outside
// the table.
QString portalTriggerForKeyIndex(unsigned modifiers, std::int32_t keyIndex);

// The same for the row whose virtual-key code the toolkit was given.
QString portalTrigger(unsigned modifiers, unsigned virtualKey);

// The combination in Qt's key codes, as KDE's registry of global shortcuts keeps it;
// Qt::Key_unknown for a code of no row.
QKeyCombination qtKeys(unsigned modifiers, unsigned virtualKey);

}  // namespace hayamiru::qt
