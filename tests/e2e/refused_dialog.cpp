// Hayamiru.exe whose hot-key dialog window the system refuses once, at its first showing, as
// it does when the desktop's heap or the user handles are used up: the program as shipped in
// every other respect, for the end-to-end check that it goes on as before the refusal.

#include <windows.h>

#include <string_view>

#include "hayamiru/win32/win32_application.h"
#include "hayamiru_program.h"

namespace {

constexpr std::wstring_view kDialogCaption = L"スタート/ストップボタンを操作";
bool refused = false;

// A computer-based-training hook that answers nonzero to a window's creation makes that
// CreateWindowEx return null, exactly where the system itself would refuse the window.
LRESULT CALLBACK refuseTheDialogOnce(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && !refused) {
    const CREATESTRUCTW* creation = reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs;
    if ((creation->style & WS_CHILD) == 0 && creation->hwndParent != nullptr &&
        !IS_INTRESOURCE(creation->lpszName) && creation->lpszName == kDialogCaption) {
      refused = true;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  SetWindowsHookExW(WH_CBT, refuseTheDialogOnce, nullptr, GetCurrentThreadId());
  const auto application = hayamiru::win32::createApplication();
  return hayamiru::runHayamiru(*application);
}
