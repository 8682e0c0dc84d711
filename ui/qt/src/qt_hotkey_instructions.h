#pragma once

#include <string>

#include "qt_hotkey.h"

namespace hayamiru::qt {

// The hot-key dialog's instruction text for the way this desktop takes a key for the whole
// desktop, in the style of the Windows text: six lines, CR LF between them, the second and
// fourth empty.
std::string hotKeyInstructionTextFor(HotKeyMechanism mechanism);

}  // namespace hayamiru::qt
