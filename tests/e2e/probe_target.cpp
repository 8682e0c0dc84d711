// A minimal Win32 program for checking the end-to-end driver itself: one window with a button
// and an edit box. A click on the button and the hot key F9 each write a line into the edit box.
#include <windows.h>

#include <string>

namespace {

constexpr int kButtonId = 1;
constexpr int kHotKeyId = 0x5150;
// Null until wWinMain has made the edit box; showCounts writes through it.
HWND gEdit = nullptr;
int gClicks = 0;
int gHotKeys = 0;

// Replaces the whole text from both counters, so two clicks and one F9 leave "clicks=2 hotkeys=1".
void showCounts() {
  const std::wstring text =
      L"clicks=" + std::to_wstring(gClicks) + L" hotkeys=" + std::to_wstring(gHotKeys);
  SetWindowTextW(gEdit, text.c_str());
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // The edit box also sends WM_COMMAND, for instance when showCounts changes its text;
      // checking id and code keeps those out of the count.
      if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) {
        ++gClicks;
        showCounts();
      }
      return 0;
    case WM_HOTKEY:
      if (wParam == kHotKeyId) {
        ++gHotKeys;
        showCounts();
      }
      return 0;
    case WM_DESTROY:
      UnregisterHotKey(window, kHotKeyId);
      // The 7 travels in WM_QUIT's wParam and becomes the exit code, which tells this ending from
      // a plain 0.
      PostQuitMessage(7);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"HayamiruE2EProbe";
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassW(&windowClass);
  // The size wanted inside the frame; AdjustWindowRect moves left and top below zero, hence the
  // subtractions for the outer size.
  RECT frame{0, 0, 240, 60};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"探査プログラム",
                                WS_OVERLAPPEDWINDOW, 100, 100, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  // For a child window the menu argument carries the control id that WM_COMMAND brings back.
  CreateWindowExW(0, L"BUTTON", L"押す", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, 5, 80, 50,
                  window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonId)), instance,
                  nullptr);
  gEdit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                          90, 20, 145, 22, window, nullptr, instance, nullptr);
  // Bound to the window, so WM_HOTKEY reaches windowProc whichever window has the focus; without
  // MOD_NOREPEAT, a held key counts repeatedly.
  RegisterHotKey(window, kHotKeyId, 0, VK_F9);
  ShowWindow(window, show);
  MSG msg;
  // Stops at WM_QUIT (0) and also at an error (-1).
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
