#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace hayamiru::win32 {

// Our texts are UTF-8, the system's are UTF-16. Malformed input becomes U+FFFD rather than
// failing: a text on its way to the screen or the clipboard should never stop the program.
// Only a text longer than the system's functions can count (2^31 - 1 units) throws
// core::ETextConversionError.
std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view utf16);

// The system's description of an error code as the user reads it (FormatMessageW), empty for
// a code the system has no text for.
std::string systemErrorText(DWORD code);

// The window's text, the way WM_GETTEXT gives it.
std::wstring windowText(HWND window);

// A path the file functions accept beyond MAX_PATH: drive and UNC paths get the "\\?\" form
// when they are long; short ones stay as they are.
std::wstring extendedLengthPath(std::wstring path);

}  // namespace hayamiru::win32
