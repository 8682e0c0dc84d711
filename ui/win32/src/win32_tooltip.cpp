#include <windows.h>

#include <commctrl.h>

#include "win32_controls.h"

namespace hayamiru::win32 {

namespace {

// The tool description that every version of the common controls accepts: version 5, which
// answers when the program runs without our manifest, rejects the longer newer one.
TOOLINFOW toolInfo() {
  TOOLINFOW info{};
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  return info;
}

}  // namespace

Tooltip::~Tooltip() {
  if (window_ != nullptr && IsWindow(window_)) {
    DestroyWindow(window_);
  }
}

void Tooltip::addHint(HWND control, const std::wstring& text) {
  hints_.push_back({control, text});
  if (window_ != nullptr) {
    addTools(hints_.back());
  }
}

void Tooltip::createWindow() {
  creationTried_ = true;
  // Asked for by itself: an older common controls library (no manifest) refuses a request
  // that holds a class it does not know.
  INITCOMMONCONTROLSEX commonControls{};
  commonControls.dwSize = sizeof commonControls;
  commonControls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&commonControls);
  window_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                            WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, owner_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (window_ == nullptr) {
    return;  // no hints then; the buttons work as ever
  }
  for (const Hint& hint : hints_) {
    addTools(hint);
  }
}

void Tooltip::addTools(const Hint& hint) {
  // The tool on the control itself sees the mouse while the control is enabled. A disabled
  // control gets no mouse messages, they go to the form underneath, so a second tool covers
  // the control's place on the form. The pop-up keeps its own copy of the text.
  TOOLINFOW onControl = toolInfo();
  onControl.uFlags = TTF_IDISHWND;
  onControl.hwnd = owner_;
  onControl.uId = reinterpret_cast<UINT_PTR>(hint.control);
  onControl.lpszText = const_cast<wchar_t*>(hint.text.c_str());
  SendMessageW(window_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&onControl));

  TOOLINFOW onForm = toolInfo();
  onForm.hwnd = owner_;
  onForm.uId = static_cast<UINT_PTR>(GetDlgCtrlID(hint.control));
  GetWindowRect(hint.control, &onForm.rect);
  MapWindowPoints(nullptr, owner_, reinterpret_cast<POINT*>(&onForm.rect), 2);
  onForm.lpszText = const_cast<wchar_t*>(hint.text.c_str());
  SendMessageW(window_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&onForm));
}

void Tooltip::relayMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message < WM_MOUSEFIRST || message > WM_MOUSELAST || hints_.empty()) {
    return;
  }
  if (!creationTried_) {
    createWindow();
  }
  if (window_ == nullptr) {
    return;
  }
  MSG relayed{};
  relayed.hwnd = window;
  relayed.message = message;
  relayed.wParam = wParam;
  relayed.lParam = lParam;
  relayed.time = static_cast<DWORD>(GetMessageTime());
  const DWORD position = GetMessagePos();
  relayed.pt = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  SendMessageW(window_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

}  // namespace hayamiru::win32
