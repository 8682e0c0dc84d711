// The floor of the benchmark: the smallest honest Win32 program that opens one empty
// top-level window and runs a message loop. Hayamiru's start-up and memory are measured
// against it, so that Wine's own share of every figure cancels out. Built a second time with
// HAYAMIRU_FLOOR_COMMON_CONTROLS, it also loads the common controls 6 as Hayamiru does.

#include <windows.h>

#ifdef HAYAMIRU_FLOOR_COMMON_CONTROLS
#include <commctrl.h>
#endif

namespace {

LRESULT CALLBACK floorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int show) {
#ifdef HAYAMIRU_FLOOR_COMMON_CONTROLS
  INITCOMMONCONTROLSEX commonControls{};
  commonControls.dwSize = sizeof commonControls;
  commonControls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&commonControls);
#endif
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = floorWindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"HayamiruFloorWindow";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"Floor",
                                WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 100, 100, 322, 85,
                                nullptr, nullptr, instance, nullptr);
  ShowWindow(window, show);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
