#include <windows.h>

#include <commctrl.h>

#include "hayamiru/ui/selection.h"
#include "win32_application_impl.h"
#include "win32_controls.h"
#include "win32_text.h"

namespace hayamiru::win32 {

Win32ComboBox::Win32ComboBox(ControlHost& host, const ui::ComboBoxOptions& options)
    : application_(host.application()), font_(options.font) {
  create(host, L"COMBOBOX",
         CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL | (options.tabStop ? WS_TABSTOP : 0), 0,
         options.bounds, "");
  SendMessageW(handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  // The window of a drop-down list is as high as the closed box, which the font decides;
  // the height given at creation is that of the opened list. The common controls 6 take the
  // row count directly, older ones only that height, so both are set.
  RECT closed{};
  GetWindowRect(handle(), &closed);
  const auto rowHeight = static_cast<int>(SendMessageW(handle(), CB_GETITEMHEIGHT, 0, 0));
  const int openedHeight = (closed.bottom - closed.top) + rowHeight * options.dropDownCount + 2;
  SetWindowPos(handle(), nullptr, 0, 0, options.bounds.width, openedHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(handle(), CB_SETMINVISIBLE, static_cast<WPARAM>(options.dropDownCount), 0);
}

void Win32ComboBox::clear() {
  SendMessageW(handle(), CB_RESETCONTENT, 0, 0);
}

void Win32ComboBox::addItem(const std::string& text) {
  const std::wstring item = toWide(text);
  SendMessageW(handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

int Win32ComboBox::itemCount() const {
  return static_cast<int>(SendMessageW(handle(), CB_GETCOUNT, 0, 0));
}

std::string Win32ComboBox::itemText(int index) const {
  const LRESULT length = SendMessageW(handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) {
    return {};
  }
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied = SendMessageW(handle(), CB_GETLBTEXT, static_cast<WPARAM>(index),
                                      reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied == CB_ERR ? 0 : static_cast<std::size_t>(copied));
  return toUtf8(text);
}

int Win32ComboBox::itemIndex() const {
  return static_cast<int>(SendMessageW(handle(), CB_GETCURSEL, 0, 0));
}

void Win32ComboBox::setItemIndex(int index) {
  // CB_SETCURSEL sends no CBN_SELCHANGE, so a selection made here is no user change.
  SendMessageW(handle(), CB_SETCURSEL, static_cast<WPARAM>(ui::selectionFor(index, itemCount())),
               0);
}

void Win32ComboBox::notify(WORD code) {
  if (code == CBN_SELCHANGE) {
    application_.invoke([this] {
      if (onChange) {
        onChange();
      }
    });
  }
}

}  // namespace hayamiru::win32
