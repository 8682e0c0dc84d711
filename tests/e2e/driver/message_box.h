#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "driver/wait.h"

namespace e2e {

// Message boxes (the system's dialog class "#32770") of one process.

HWND waitForMessageBox(DWORD processId, std::wstring_view title,
                       std::chrono::milliseconds timeout = kReactionTimeout);
// The box's message (its static text, control id 65535).
std::wstring messageBoxText(HWND box);
// Presses the box's Cancel or OK button and waits until the box is gone.
bool dismissMessageBox(HWND box);

}  // namespace e2e
