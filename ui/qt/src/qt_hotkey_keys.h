#pragma once

#include <QString>
#include <cstdint>

namespace hayamiru::qt {

// The X keysym of a Windows virtual-key code of the program's key table (Esc, F1 to F12,
// Scroll Lock, Pause, Tab, the four Japanese input keys, the six editing keys, Num Lock and
// Print Screen); 0 (NoSymbol) for every other code.
std::uint32_t keysymForVirtualKey(unsigned virtualKey);

// The combination as the XDG shortcut triggers spell it ("ALT+F5", "SHIFT+Escape", "Pause"):
// modifiers in capitals, the key by its keysym name. Empty for a key outside the table.
QString portalTrigger(unsigned modifiers, unsigned virtualKey);

}  // namespace hayamiru::qt
