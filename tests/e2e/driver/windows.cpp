/*
 * Finds and inspects the windows of another process through the Win32 API and keeps no state
 * between calls. Searches first collect handles from a system enumeration and then test them in
 * that order, so the first match is returned and nullptr means there was none. Text is read by
 * messages that the window's own thread must answer, while the other reads ask the system
 * directly. The other program may destroy a window between two calls, so a handle can go stale.
 */
#include "driver/windows.h"

#include <cwctype>

namespace e2e {

namespace {

// The limit applies to each message. windowText sends two, so a slow window can hold it for nearly
// 10 seconds, and a surrounding waitUntil checks its deadline only after that.
constexpr UINT kMessageTimeoutMs = 5000;

bool equalsIgnoringCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::wstring className(HWND window) {
  wchar_t buffer[256];
  const int length = GetClassNameW(window, buffer, 256);
  return std::wstring(buffer, static_cast<std::size_t>(length > 0 ? length : 0));
}

std::wstring windowText(HWND window) {
  DWORD_PTR length = 0;
  // GetWindowTextW does not fetch the text of a control in another process, so the message is sent
  // directly. A hung or vanished window gives an empty string, the same as a window without text.
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs,
                           &length)) {
    return {};
  }
  // WM_GETTEXT counts the terminating null in its buffer size but not in its result: for "abc" the
  // buffer is 4 and copied is 3. The resize below drops the terminator and follows a text that got
  // shorter between the two messages.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, kMessageTimeoutMs, &copied)) {
    return {};
  }
  text.resize(copied);
  return text;
}

std::vector<HWND> topLevelWindows(DWORD processId) {
  struct Search {
    DWORD processId;
    std::vector<HWND> found;
  } search{processId, {}};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(parameter);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s.processId) {
          s.found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND findVisibleWindow(DWORD processId, std::wstring_view title, std::wstring_view windowClass) {
  for (HWND window : topLevelWindows(processId)) {
    // Visibility is tested first, so hidden windows are sent no text messages.
    if (IsWindowVisible(window) && windowText(window) == title &&
        (windowClass.empty() || className(window) == windowClass)) {
      return window;
    }
  }
  return nullptr;
}

HWND waitForVisibleWindow(DWORD processId, std::wstring_view title, std::wstring_view windowClass,
                          std::chrono::milliseconds timeout) {
  // Written by each poll through the reference capture; it is still null if the wait times out.
  HWND found = nullptr;
  waitUntil(
      [&] {
        found = findVisibleWindow(processId, title, windowClass);
        return found != nullptr;
      },
      timeout);
  return found;
}

std::vector<HWND> descendants(HWND parent) {
  std::vector<HWND> found;
  EnumChildWindows(
      parent,
      [](HWND window, LPARAM parameter) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND findChildByText(HWND parent, std::wstring_view text) {
  for (HWND child : descendants(parent)) {
    if (windowText(child) == text) {
      return child;
    }
  }
  return nullptr;
}

HWND findChildByClass(HWND parent, std::wstring_view windowClass) {
  for (HWND child : descendants(parent)) {
    if (equalsIgnoringCase(className(child), windowClass)) {
      return child;
    }
  }
  return nullptr;
}

RECT rectInClient(HWND topLevel, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // A RECT is laid out as two POINTs, so both corners are mapped in one call. With the client
  // origin at screen (100, 200), a child at (110, 230)-(150, 250) becomes (10, 30)-(50, 50).
  MapWindowPoints(HWND_DESKTOP, topLevel, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

HWND findChildWithRect(HWND topLevel, const RECT& wanted) {
  for (HWND child : descendants(topLevel)) {
    const RECT rect = rectInClient(topLevel, child);
    if (EqualRect(&rect, &wanted)) {
      return child;
    }
  }
  return nullptr;
}

RECT windowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

SIZE clientSize(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

POINT screenCentre(HWND window) {
  const RECT rect = windowRect(window);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

bool isTopmost(HWND window) {
  return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

bool isEnabled(HWND window) {
  return IsWindowEnabled(window) != FALSE;
}

void requestClose(HWND window) {
  // Posted rather than sent, so this returns before the window has handled it; callers wait for
  // the window or process to go.
  PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace e2e
