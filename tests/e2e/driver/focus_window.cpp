/*
 * Creates a small visible window in the test process and brings it to the foreground on request.
 * Its messages go straight to DefWindowProcW.
 */
#include "driver/focus_window.h"

#include "driver/input.h"
#include "driver/wait.h"

namespace e2e {

namespace {

constexpr wchar_t kClassName[] = L"HayamiruE2EFocusWindow";

ATOM registerClass() {
  // The static initialiser registers the class once per process, however many windows are created.
  static const ATOM atom = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    return RegisterClassW(&windowClass);
  }();
  return atom;
}

}  // namespace

FocusWindow::FocusWindow() {
  registerClass();
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  // On a 1024x768 screen this gives position (804, 628), which leaves 20 pixels free at the right
  // and bottom edges.
  window_ =
      CreateWindowExW(0, kClassName, L"e2e driver", WS_OVERLAPPEDWINDOW | WS_VISIBLE, width - 220,
                      height - 140, 200, 120, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  waitUntil([&] { return IsWindowVisible(window_) != FALSE; }, 2s);
}

FocusWindow::~FocusWindow() {
  if (window_ != nullptr) {
    // DestroyWindow works only on the thread that created the window.
    DestroyWindow(window_);
  }
}

bool FocusWindow::activate() {
  const auto focused = [&] { return GetForegroundWindow() == window_; };
  // On a busy machine the window manager can take its time, so a few tries are allowed.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The system may refuse this request, so success is judged by the foreground window and not by
    // the return value.
    SetForegroundWindow(window_);
    if (waitUntil(focused, 2s)) {
      return true;
    }
    // A click on it is what a person would do.
    RECT rect{};
    GetWindowRect(window_, &rect);
    clickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    if (waitUntil(focused, 3s)) {
      return true;
    }
  }
  return false;
}

}  // namespace e2e
