#pragma once

#include <string>

#include "hayamiru/core/hot_key_status.h"

namespace hayamiru::core {

// The hot-key dialog's instruction text for the way this desktop takes a key for the whole
// desktop and what it said of the key held now, in the style of the Windows text: six lines,
// CR LF between them, the second and fourth empty. Where the desktop gives no hot key, or
// refuses it, the text tells the user to bind `hayamiru --toggle` in the desktop's own
// keyboard settings, and where. `keptAboveByDesktopOnly`: the program runs where it cannot keep
// its window above the others itself (natively on Wayland), and the text says how to.
std::string hotKeyInstructionTextFor(HotKeyMechanism mechanism, const HotKeyStatus& status = {},
                                     bool keptAboveByDesktopOnly = false);

}  // namespace hayamiru::core
