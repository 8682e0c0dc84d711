// Hayamiru.exe whose hot-key dialog window the system refuses once, at its first showing, as
// it does when the desktop's heap or the user handles are used up: the program as shipped in
// every other respect, for the end-to-end check that it goes on as before the refusal. With
// HAYAMIRU_E2E_REFUSED=instructions in its environment it is the dialog's instruction text
// that is refused (made last of the dialog's controls), the dialog's own window being made.

#include <windows.h>

#include <string_view>

#include "hayamiru/win32/win32_application.h"
#include "hayamiru_program.h"

namespace {

constexpr std::wstring_view kDialogCaption = L"スタート/ストップボタンを操作";
bool refused = false;
bool refuseTheInstructions = false;

bool isTheDialog(const CREATESTRUCTW& creation) {
  return (creation.style & WS_CHILD) == 0 && creation.hwndParent != nullptr &&
         !IS_INTRESOURCE(creation.lpszName) && creation.lpszName == kDialogCaption;
}

// The multi-line edit box on the dialog's window.
bool isTheInstructions(const CREATESTRUCTW& creation) {
  wchar_t parentCaption[64] = {};
  GetWindowTextW(creation.hwndParent, parentCaption, 64);
  return (creation.style & WS_CHILD) != 0 && (creation.style & ES_MULTILINE) != 0 &&
         !IS_INTRESOURCE(creation.lpszClass) && lstrcmpiW(creation.lpszClass, L"EDIT") == 0 &&
         std::wstring_view(parentCaption) == kDialogCaption;
}

// A computer-based-training hook that answers nonzero to a window's creation makes that
// CreateWindowEx return null, exactly where the system itself would refuse the window.
LRESULT CALLBACK refuseTheDialogOnce(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && !refused) {
    const CREATESTRUCTW& creation = *reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs;
    if (refuseTheInstructions ? isTheInstructions(creation) : isTheDialog(creation)) {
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
  wchar_t refusedWindow[16] = {};
  GetEnvironmentVariableW(L"HAYAMIRU_E2E_REFUSED", refusedWindow, 16);
  refuseTheInstructions = std::wstring_view(refusedWindow) == L"instructions";
  SetWindowsHookExW(WH_CBT, refuseTheDialogOnce, nullptr, GetCurrentThreadId());
  const auto application = hayamiru::win32::createApplication();
  return hayamiru::runHayamiru(*application);
}
