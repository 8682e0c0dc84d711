#pragma once

#include <windows.h>

#include <string>

namespace hayamiru::win32 {

// Replaces the whole clipboard with one Unicode text, `owner` becoming its owner. Throws
// core::EClipboardError when the clipboard cannot be opened (another program holds it).
void writeClipboardText(HWND owner, const std::string& text);

}  // namespace hayamiru::win32
