#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace e2e {

// Saves what the screen shows inside `window`'s rectangle (frame included) as a 24-bit BMP
// named `name`.bmp in the screenshot folder, and returns the file's path (empty on failure).
// The folder is $HAYAMIRU_SCREENSHOT_DIR, else the one the build configured.
std::wstring saveScreenshot(HWND window, std::string_view name);

}  // namespace e2e
