#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "driver/wait.h"

namespace e2e {

// Reading another program's windows from the outside, as assistive tools do.

std::wstring className(HWND window);
// The window's text as the window itself reports it (WM_GETTEXT).
std::wstring windowText(HWND window);

// Top-level windows of one process, in z-order.
std::vector<HWND> topLevelWindows(DWORD processId);
// A visible top-level window of the process with this title (and class, unless empty).
HWND findVisibleWindow(DWORD processId, std::wstring_view title,
                       std::wstring_view windowClass = {});
HWND waitForVisibleWindow(DWORD processId, std::wstring_view title,
                          std::wstring_view windowClass = {},
                          std::chrono::milliseconds timeout = kReactionTimeout);

// All descendants of a window.
std::vector<HWND> descendants(HWND parent);
HWND findChildByText(HWND parent, std::wstring_view text);
HWND findChildByClass(HWND parent, std::wstring_view windowClass);  // case-insensitive

// A child's rectangle in its top-level window's client coordinates.
RECT rectInClient(HWND topLevel, HWND child);
// The descendant whose rectangle in the client area is exactly `rect`.
HWND findChildWithRect(HWND topLevel, const RECT& rect);

RECT windowRect(HWND window);  // screen coordinates, frame included
SIZE clientSize(HWND window);
POINT screenCentre(HWND window);
bool isTopmost(HWND window);
bool isEnabled(HWND window);

// Asks a top-level window to close the way its close box does (SC_CLOSE).
void requestClose(HWND window);

}  // namespace e2e
