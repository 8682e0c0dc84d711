/*
 * Numbers a control at construction but makes its window later, once the host has a window to be
 * its parent.
 */
#include "hayamiru/core/errors.h"
#include "win32_controls.h"
#include "win32_text.h"

namespace hayamiru::win32 {

ChildWindow::ChildWindow(ControlHost& host) : id_(host.nextControlId()) {}

void ChildWindow::create(ControlHost& host, const wchar_t* className, DWORD style, DWORD exStyle,
                         const ui::Rect& bounds, const std::wstring& text, void* creationData) {
  // For a child window the menu argument carries the control's number, which WM_COMMAND later
  // brings back to the parent.
  handle_ = CreateWindowExW(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                            bounds.left, bounds.top, bounds.width, bounds.height, host.handle(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
                            GetModuleHandleW(nullptr), creationData);
  if (handle_ == nullptr) {
    throw core::EWindowCreateError(systemErrorText(GetLastError()));
  }
}

}  // namespace hayamiru::win32
