/*
 * Finds a message box, reads its text and closes it through its dialog control ids.
 */
#include "driver/message_box.h"

#include "driver/windows.h"

namespace e2e {

HWND waitForMessageBox(DWORD processId, std::wstring_view title,
                       std::chrono::milliseconds timeout) {
  return waitForVisibleWindow(processId, title, L"#32770", timeout);
}

std::wstring messageBoxText(HWND box) {
  HWND text = GetDlgItem(box, 0xFFFF);
  return text != nullptr ? windowText(text) : std::wstring();
}

bool dismissMessageBox(HWND box) {
  // Cancel is preferred; OK serves boxes without it.
  HWND button = GetDlgItem(box, IDCANCEL);
  if (button == nullptr) {
    button = GetDlgItem(box, IDOK);
  }
  if (button == nullptr) {
    return false;
  }
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  // A box counts as gone when it is destroyed or merely hidden.
  return waitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); });
}

}  // namespace e2e
