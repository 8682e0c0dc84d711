#pragma once

#include <windows.h>

namespace hayamiru::win32 {

// What assistive technology reads of a glass button through the platform's accessibility
// interface (IAccessible): a push button whose name is its caption on one line, unavailable
// while disabled, with a default action that presses it. Everything else (place, parent,
// focus) is the system's own object for the window.

// The message a button posts itself when assistive technology presses it: the click then
// runs from the message loop, not inside the accessibility call.
inline constexpr UINT kAccessiblePressMessage = WM_APP + 0x4B;

// The answer to WM_GETOBJECT for the button window `button`; 0 for objects other than its
// client area, and when the object cannot be handed over, for the default window procedure
// to answer.
LRESULT accessibleButtonObject(HWND button, WPARAM flags, LPARAM objectId);

}  // namespace hayamiru::win32
