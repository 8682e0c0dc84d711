/*
 * Queries and operates another program's combo box by window messages. They go through one helper
 * that gives up on a hung program or after five seconds and then returns CB_ERR (-1), the same
 * value the control uses for its own errors.
 */
#include "driver/combo_box.h"

namespace e2e {

namespace {

LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result)) {
    return CB_ERR;
  }
  return static_cast<LRESULT>(result);
}

}  // namespace

int comboItemCount(HWND combo) {
  return static_cast<int>(send(combo, CB_GETCOUNT, 0, 0));
}

std::wstring comboItemText(HWND combo, int index) {
  const LRESULT length = send(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) {
    return {};
  }
  // The control also writes a terminating null, hence one extra character, which the resize below
  // cuts off.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      send(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied == CB_ERR ? 0 : static_cast<std::size_t>(copied));
  return text;
}

int comboSelection(HWND combo) {
  return static_cast<int>(send(combo, CB_GETCURSEL, 0, 0));
}

void selectComboItem(HWND combo, int index) {
  send(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  const int id = GetDlgCtrlID(combo);
  // CB_SETCURSEL does not notify the parent by itself.
  send(GetParent(combo), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
       reinterpret_cast<LPARAM>(combo));
}

}  // namespace e2e
